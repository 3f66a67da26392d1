/*
 * Runs the HTTP client against a small server in the same process, so answers, delays and the
 * paths requested are all under the test's control. A request object is returned at once, is
 * finished in the background, and is read after wait(); requests refused up front are already done
 * when they come back. The tests cover bodies, status codes, redirects, address checks, time and
 * size limits, offline mode, concurrency, shutdown and uploads. The redirect rules are also tested
 * on their own, without any network.
 */
#include "platform/net/HttpClient.h"
#include "platform/net/RedirectPolicy.h"
#include "platform/net/TestHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform::net {
namespace {

using namespace std::chrono_literals;
using test::CannedAnswer;
using test::TestHttpServer;
using Clock = std::chrono::steady_clock;
using Failure = HttpRequest::Failure;

// Members are destroyed in reverse order, so the client goes first and its transfers end while the
// server still exists.
class HttpClientTest : public ::testing::Test {
protected:
    TestHttpServer server;
    HttpClient client;
};

// All 256 byte values, twice over, 512 bytes in total. The zero bytes would expose any step that
// treats a body as a C string.
std::string everyByte() {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    return bytes + bytes;
}

TEST_F(HttpClientTest, TextAndBinaryBodiesArriveByteForByte) {
    server.answer("/text", CannedAnswer{.body = "hello, parking lot"});
    server.answer("/binary", CannedAnswer{.body = everyByte()});

    // Both requests are started before either is waited for, so their transfers may overlap and
    // must not mix.
    auto text = client.get(server.url("/text"));
    auto binary = client.get(server.url("/binary"));
    text->wait();
    binary->wait();

    EXPECT_TRUE(text->ok()) << text->error();
    EXPECT_EQ(text->status(), 200);
    EXPECT_EQ(text->body(), "hello, parking lot");
    EXPECT_EQ(text->error(), "");
    EXPECT_TRUE(binary->ok()) << binary->error();
    EXPECT_EQ(binary->body(), everyByte());
}

TEST_F(HttpClientTest, OnlyTwoHundredsAreOk) {
    struct Case {
        int status;
        bool ok;
        std::string error;
    };
    const std::vector<Case> cases = {
        {204, true, ""}, {404, false, "HTTP 404"}, {500, false, "HTTP 500"}};
    for (const Case& c : cases) {
        const std::string path = "/status/" + std::to_string(c.status);
        // A 204 answer carries no body by the HTTP standard, so that case gets an empty one.
        server.answer(path, CannedAnswer{.status = c.status, .body = c.status == 204 ? "" : "x"});
        auto request = client.get(server.url(path));
        request->wait();
        EXPECT_EQ(request->ok(), c.ok) << c.status;
        EXPECT_EQ(request->status(), c.status);
        EXPECT_EQ(request->failure(), c.ok ? Failure::None : Failure::HttpStatus);
        EXPECT_EQ(request->error(), c.error);
    }
}

TEST_F(HttpClientTest, ErrorBodyIsKept) {
    // No answer was set for this path, so the server falls back to its 404 page, whose text must
    // stay readable although the request failed.
    auto request = client.get(server.url("/nothing-here"));
    request->wait();
    EXPECT_FALSE(request->ok());
    EXPECT_EQ(request->error(), "HTTP 404");
    EXPECT_EQ(request->body(), "not found");
}

TEST_F(HttpClientTest, RedirectsAreFollowedUpToTheLimit) {
    struct Case {
        int hops;
        std::optional<int> maxRedirects;  // nullopt: the default
        std::string error;                // empty: arrives
        size_t serverRequests;
    };
    // Following n hops to the end takes n + 1 requests, so 5 hops make 6. With 6 hops and a limit
    // of 5 the server also sees 6, because the sixth redirect is received but not followed. A
    // limit of 0 stops after the first request.
    const std::vector<Case> cases = {
        {2, std::nullopt, "", 3},
        {5, std::nullopt, "", 6},
        {6, std::nullopt, "more than 5 redirects", 6},
        {10, std::nullopt, "more than 5 redirects", 6},
        {1, 0, "more than 0 redirects", 1},
        {10, 10, "", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("hops " + std::to_string(c.hops));
        // A fresh server for each case, so that the request count below starts from zero.
        TestHttpServer hops;
        RequestOptions opts;
        if (c.maxRedirects) opts.maxRedirects = *c.maxRedirects;
        auto request = client.get(hops.url("/hop/" + std::to_string(c.hops)), opts);
        request->wait();
        EXPECT_EQ(request->error(), c.error);
        EXPECT_EQ(request->ok(), c.error.empty());
        EXPECT_EQ(request->failure(), c.error.empty() ? Failure::None : Failure::TooManyRedirects);
        if (c.error.empty()) {
            EXPECT_EQ(request->status(), 200);
            EXPECT_EQ(request->body(), "arrived");
        }
        EXPECT_EQ(hops.requests().size(), c.serverRequests);
    }
}

TEST_F(HttpClientTest, RedirectToAnotherSchemeIsRefused) {
    for (const std::string target : {"file:///etc/passwd", "ftp://127.0.0.1:1/x", "dict://x/"}) {
        server.answer("/away", CannedAnswer{.status = 302, .headers = {{"Location", target}}});
        auto request = client.get(server.url("/away"));
        request->wait();
        EXPECT_FALSE(request->ok()) << target;
        EXPECT_EQ(request->error(), "unsupported address scheme") << target;
        EXPECT_EQ(request->failure(), Failure::Refused);
        // Had the file address been followed, the body would hold that file's text; "root:" is how
        // it usually contains its first account.
        EXPECT_EQ(request->body().find("root:"), std::string::npos);
    }
}

TEST(RedirectPolicyTest, NeverDownToHttpAndWhenAskedNeverToAnotherHost) {
    struct Case {
        const char* from;
        const char* to;
        bool sameHostOnly;
        const char* refusal;  // empty: followed
    };
    // The rows pin down how addresses are compared. Scheme and host ignore case, and a different
    // port is still the same host. A host that merely begins with the old name is another host,
    // and so is one where the old name stands before the @, since that part is user information.
    // The step from https to http is refused whether or not the same host is demanded.
    const Case cases[] = {
        {"http://a.example/x", "https://a.example/y", false, ""},
        {"http://a.example/x", "http://b.example/y", false, ""},
        {"https://a.example/x", "https://b.example/y", false, ""},
        {"https://a.example/x", "http://a.example/y", false,
         "refused a redirect from https to http"},
        {"HTTPS://a.example/x", "http://a.example:443/y", true,
         "refused a redirect from https to http"},
        {"https://a.example/x", "https://A.Example:8443/y", true, ""},
        {"http://a.example/x", "https://a.example/y", true, ""},
        {"https://a.example/x", "https://b.example/y", true, "refused a redirect to another host"},
        {"https://a.example/x", "https://a.example.evil.test/y", true,
         "refused a redirect to another host"},
        {"https://a.example/x", "https://a.example@b.example/y", true,
         "refused a redirect to another host"},
        {"http://a.example/x", "file:///etc/passwd", false, "unsupported address scheme"},
        {"http://a.example/x", "not an address", false, "unsupported address scheme"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RedirectPolicy{c.sameHostOnly}.refusal(c.from, c.to), c.refusal)
            << c.from << " -> " << c.to;
    }
}

TEST_F(HttpClientTest, RedirectToAnotherHostIsFollowedOnlyWhenAllowed) {
    // Another name for the same server: a different host to the client.
    server.answer(
        "/away",
        CannedAnswer{.status = 302,
                     .headers = {{"Location", "http://localhost:" + std::to_string(server.port()) +
                                                  "/hop/0"}}});
    auto followed = client.get(server.url("/away"));
    followed->wait();
    EXPECT_TRUE(followed->ok()) << followed->error();
    EXPECT_EQ(followed->body(), "arrived");

    // The same redirect again, now with the option that keeps a request on its first host; the
    // default above let it through.
    auto refused = client.get(server.url("/away"), RequestOptions{.sameHostRedirectsOnly = true});
    refused->wait();
    EXPECT_EQ(refused->failure(), Failure::Refused);
    EXPECT_EQ(refused->error(), "refused a redirect to another host");
    EXPECT_EQ(refused->body(), "");
    // The first request accounts for "/away" and "/hop/0", the second only for the last "/away":
    // the refusal comes before the other host is contacted.
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/away", "/hop/0", "/away"}));
}

TEST_F(HttpClientTest, AddressesThatAreNotHttpFailAtOnceWithoutTraffic) {
    const std::string port = std::to_string(server.port());
    struct Case {
        std::string url;
        std::string error;
    };
    // The first six rows fail on the scheme, including an empty address and one that has a host
    // and port but no scheme. The last three have a valid scheme but contain a space, a line break
    // or a zero byte. The explicit length of 4 is needed in the last row, because a plain literal
    // would end at the zero byte.
    const std::vector<Case> cases = {
        {"", "unsupported address scheme"},
        {"file:///etc/passwd", "unsupported address scheme"},
        {"ftp://127.0.0.1:" + port + "/text", "unsupported address scheme"},
        {"127.0.0.1:" + port + "/text", "unsupported address scheme"},
        {"javascript:alert(1)", "unsupported address scheme"},
        {"httpx://127.0.0.1:" + port + "/", "unsupported address scheme"},
        {"http://127.0.0.1:" + port + "/a b", "malformed address"},
        {"http://127.0.0.1:" + port + "/a\r\nHost: evil", "malformed address"},
        {std::string("http://127.0.0.1:") + port + std::string("/a\0b", 4), "malformed address"},
    };
    for (const Case& c : cases) {
        auto request = client.get(c.url);
        // Checked without wait(): the refusal is decided inside get(), before any transfer is
        // queued.
        EXPECT_TRUE(request->done()) << c.url;
        EXPECT_FALSE(request->ok());
        EXPECT_EQ(request->status(), 0);
        EXPECT_EQ(request->error(), c.error) << c.url;
        EXPECT_EQ(request->failure(), Failure::Refused);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, SchemeIsCaseInsensitive) {
    server.answer("/text", CannedAnswer{.body = "hi"});
    // The address is put together by hand because the scheme has to be in capitals.
    auto request = client.get("HTTP://127.0.0.1:" + std::to_string(server.port()) + "/text");
    request->wait();
    EXPECT_TRUE(request->ok()) << request->error();
    EXPECT_EQ(request->body(), "hi");
}

TEST_F(HttpClientTest, SlowAnswerTimesOut) {
    // The server would hold the body back for 20 s, so finishing within 5 s shows that the 300 ms
    // limit ended the request and not the answer.
    server.answer("/slow", CannedAnswer{.body = "late", .stallBeforeBody = 20s});
    const auto start = Clock::now();
    auto request = client.get(server.url("/slow"), RequestOptions{.totalTimeout = 300ms});
    request->wait();
    EXPECT_FALSE(request->ok());
    // The limit is reported in seconds: 300 ms reads as 0.3 s.
    EXPECT_EQ(request->error(), "timed out after 0.3 s");
    EXPECT_EQ(request->failure(), Failure::TimedOut);
    EXPECT_LT(Clock::now() - start, 5s);
}

TEST_F(HttpClientTest, BodyIsCappedWithAndWithoutDeclaredLength) {
    // The sizes tried are 999, 1000, 1001 and 50000 bytes, so the cap itself still passes and one
    // byte more fails. With a declared length the excess can be known from the headers; without
    // one it shows only by counting bytes as they arrive.
    constexpr size_t cap = 1000;
    for (bool declared : {true, false}) {
        for (size_t size : {cap - 1, cap, cap + 1, 50 * cap}) {
            SCOPED_TRACE((declared ? "declared " : "undeclared ") + std::to_string(size));
            const std::string path =
                "/sized/" + std::to_string(declared) + "/" + std::to_string(size);
            server.answer(path,
                          CannedAnswer{.body = std::string(size, 'x'), .contentLength = declared});
            auto request = client.get(server.url(path), RequestOptions{.maxBytes = cap});
            request->wait();
            if (size <= cap) {
                EXPECT_TRUE(request->ok()) << request->error();
                EXPECT_EQ(request->body().size(), size);
            } else {
                EXPECT_FALSE(request->ok());
                EXPECT_EQ(request->error(), "answer larger than 1000 bytes");
                EXPECT_EQ(request->failure(), Failure::TooLarge);
                // Whatever was kept before the failure must stay within the cap too.
                EXPECT_LE(request->body().size(), cap);
            }
        }
    }
}

TEST_F(HttpClientTest, DefaultCapIsOneMebibyte) {
    // 1 << 20 is 1048576 bytes, just at the default cap. The other body is one byte longer and
    // declares no length, so only counting can catch it.
    server.answer("/mib", CannedAnswer{.body = std::string(1 << 20, 'm')});
    server.answer("/more",
                  CannedAnswer{.body = std::string((1 << 20) + 1, 'm'), .contentLength = false});
    auto fits = client.get(server.url("/mib"));
    auto tooLarge = client.get(server.url("/more"));
    fits->wait();
    tooLarge->wait();
    EXPECT_TRUE(fits->ok()) << fits->error();
    EXPECT_EQ(fits->body().size(), size_t{1} << 20);
    EXPECT_EQ(tooLarge->error(), "answer larger than 1048576 bytes");
}

TEST_F(HttpClientTest, OfflineFailsAtOnceUntilSwitchedBack) {
    server.answer("/text", CannedAnswer{.body = "hi"});
    client.setOffline(true);
    auto request = client.get(server.url("/text"));
    // No wait() here either: while offline, get() returns a finished request and the server sees
    // nothing.
    EXPECT_TRUE(request->done());
    EXPECT_EQ(request->error(), "no network");
    EXPECT_EQ(request->failure(), Failure::NoNetwork);
    EXPECT_TRUE(server.requests().empty());

    client.setOffline(false);
    auto again = client.get(server.url("/text"));
    again->wait();
    EXPECT_TRUE(again->ok()) << again->error();
}

TEST_F(HttpClientTest, NothingListeningIsAnErrorThatDoesNotQuoteTheAddress) {
    std::string url;
    {
        // The server lives only long enough to supply an address; once it is gone, nothing is
        // expected to listen on that port.
        TestHttpServer gone;
        url = gone.url("/text");
    }
    auto request = client.get(url);
    request->wait();
    EXPECT_FALSE(request->ok());
    EXPECT_EQ(request->status(), 0);
    EXPECT_FALSE(request->error().empty());
    EXPECT_EQ(request->failure(), Failure::Transport);
    // Error texts may be logged or shown, so the address must not appear in them.
    EXPECT_EQ(request->error().find("127.0.0.1"), std::string::npos) << request->error();
}

TEST_F(HttpClientTest, SlowRequestDoesNotHoldUpOthers) {
    server.answer("/slow", CannedAnswer{.body = "late", .stallBeforeBody = 1500ms});
    server.answer("/text", CannedAnswer{.body = "hi"});
    auto slow = client.get(server.url("/slow"));
    std::vector<std::shared_ptr<HttpRequest>> quick;
    // Eight quick requests are queued behind the slow one, which stalls for 1.5 s. They must all
    // finish first, so the client cannot work through its requests one at a time.
    for (int i = 0; i < 8; ++i)
        quick.push_back(client.get(server.url("/text")));
    for (auto& q : quick) {
        q->wait();
        EXPECT_EQ(q->body(), "hi");
    }
    // Depends on the eight answers arriving within the 1.5 s stall; this is what shows that they
    // overtook the slow request.
    EXPECT_FALSE(slow->done());
    slow->wait();
    EXPECT_EQ(slow->body(), "late");
}

TEST(HttpClientShutdown, DestroyingCancelsRunningAndQueuedRequests) {
    TestHttpServer server;
    // The stall is 30 s and the timeout 60 s, so within the 2 s allowed below neither can end a
    // request; only the cancellation can.
    server.answer("/slow", CannedAnswer{.body = "late", .stallBeforeBody = 30s});
    std::vector<std::shared_ptr<HttpRequest>> requests;
    auto client = std::make_unique<HttpClient>();
    for (int i = 0; i < 4; ++i) {
        requests.push_back(client->get(server.url("/slow"), RequestOptions{.totalTimeout = 60s}));
    }
    // Let the first transfers get going so both running and queued ones are cancelled.
    const auto deadline = Clock::now() + 5s;
    while (server.requests().empty() && Clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    // Without this check, a transfer that never started would turn the test into one of queued
    // requests only.
    ASSERT_FALSE(server.requests().empty());

    const auto start = Clock::now();
    client.reset();
    EXPECT_LT(Clock::now() - start, 2s);
    // The requests are shared with the test, so their results stay readable after the client is
    // gone. Each must be done by the time the destructor returns, or a waiter would hang.
    for (auto& r : requests) {
        EXPECT_TRUE(r->done());
        EXPECT_FALSE(r->ok());
        EXPECT_EQ(r->error(), "cancelled");
        EXPECT_EQ(r->failure(), Failure::Cancelled);
    }
}

TEST(HttpRequestResults, ReadEmptyUntilDone) {
    TestHttpServer server;
    // The stall keeps the request unfinished while the values below are read; they must be the
    // empty defaults and not partial results.
    server.answer("/slow", CannedAnswer{.body = "late", .stallBeforeBody = 500ms});
    HttpClient client;
    auto request = client.get(server.url("/slow"));
    EXPECT_FALSE(request->done());
    EXPECT_FALSE(request->ok());
    EXPECT_EQ(request->status(), 0);
    EXPECT_EQ(request->body(), "");
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->failure(), Failure::None);
    request->wait();
    EXPECT_EQ(request->body(), "late");
}

TEST_F(HttpClientTest, PostSendsItsBodyWithItsContentType) {
    server.answer("/collect", CannedAnswer{.status = 204});
    auto request =
        client.post(server.url("/collect"), "line one\nline two\n", "application/x-ndjson");
    request->wait();
    EXPECT_TRUE(request->ok()) << request->error();
    // The server's record gives the method and the body as they arrived, with both line breaks
    // intact.
    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].body, "line one\nline two\n");

    // A line break in the content type would begin a second header, so the request is refused
    // before anything is sent.
    auto refused = client.post(server.url("/collect"), "x", "text/plain\r\nX-Evil: 1");
    EXPECT_TRUE(refused->done());
    EXPECT_EQ(refused->failure(), Failure::Refused);
}

TEST_F(HttpClientTest, DownloadsInFlightCountsGetsUntilTheyEnd) {
    // Both answers stall for 300 ms so that the download and the upload are still running when the
    // count is taken.
    server.answer("/slow", CannedAnswer{.body = "late", .stallBeforeBody = 300ms});
    server.answer("/collect", CannedAnswer{.status = 204, .stallBeforeBody = 300ms});
    EXPECT_EQ(client.downloadsInFlight(), 0u);
    auto slow = client.get(server.url("/slow"));
    auto upload = client.post(server.url("/collect"), "x", "text/plain");
    EXPECT_EQ(client.downloadsInFlight(), 1u);  // uploads are not downloads
    slow->wait();
    // Read straight after wait(), so the count has to drop before waiters are told that the
    // request is done.
    EXPECT_EQ(client.downloadsInFlight(), 0u);
    upload->wait();
}

}  // namespace
}  // namespace platform::net
