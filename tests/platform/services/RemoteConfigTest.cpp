/*
 * Runs the settings parser on good and bad text, then a whole RemoteConfig against a local HTTP
 * server. The path under test goes from the cache file, readable once start() returns, through an
 * answer that waits in the background, to poll(), which applies it and rewrites the cache. The
 * fixture's folder, server and client are shared by the configs a test makes, so a second config
 * sees what the first one left on disk. Most checks of a value pass getBool() the opposite
 * fallback, so that a held value cannot be mistaken for the default.
 */
#include "platform/services/RemoteConfig.h"

#include "platform/net/TestHttpServer.h"
#include "platform/services/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform::services {
namespace {

using namespace std::chrono_literals;
using net::test::CannedAnswer;
using net::test::TestHttpServer;
using test::errorsWith;
using test::readFile;
using test::TempFolder;
using test::writeFile;

// An accepted text need not hold the field: a missing "AdsStatus" parses well and getBool() then
// gives nullopt, which leaves the choice to the caller's fallback.
TEST(RemoteConfigValuesParse, GoodAnswers) {
    struct Case {
        std::string text;
        std::optional<bool> ads;
    };
    // Unknown fields of any type are let through, whitespace around the object is ignored, and of
    // two equal keys the last one wins, so true followed by false gives false.
    const std::vector<Case> cases = {
        {R"({"AdsStatus": false})", false},
        {R"({"AdsStatus": true, "Future": [1, {"x": null}]})", true},
        {R"({})", std::nullopt},
        {R"({"Other": 3})", std::nullopt},
        {" \n{\"AdsStatus\":false}\n ", false},
        {R"({"AdsStatus": true, "AdsStatus": false})", false},
    };
    for (const Case& c : cases) {
        std::string error;
        auto values = RemoteConfigValues::parse(c.text, error);
        ASSERT_TRUE(values) << c.text << ": " << error;
        EXPECT_EQ(values->getBool("AdsStatus"), c.ads) << c.text;
        // {"Other": 3} parses although 3 is no boolean: the type is enforced for known fields
        // only, and an unknown one reads as absent.
        EXPECT_EQ(values->getBool("Other"), std::nullopt);
        std::string again;
        // What toJson() writes must parse back to equal values, since the cache file is written in
        // that form and read by the next run.
        EXPECT_EQ(RemoteConfigValues::parse(values->toJson(), again), values);
    }
}

// Each expected error is searched for as a fragment, so a case may give just the start of a
// message where the rest is the JSON library's own wording.
TEST(RemoteConfigValuesParse, BadAnswersSayWhy) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Positions count bytes from 1: in {"Other": 1e999} the number fills bytes 11 to 15, and the
    // error names its last one. The nested case puts eight arrays inside the outer object, nine
    // levels where eight are allowed, and its long path is shortened in the middle. The last text
    // would also fail as JSON and as too deep, so its message shows that the length is checked
    // first.
    const std::vector<Case> cases = {
        {"",
         "not valid JSON: syntax error while parsing value - unexpected end of input; "
         "expected '[', '{', or a literal (byte 1)"},
        {"AdsStatus=false", "not valid JSON"},
        {R"({"AdsStatus": false)", "not valid JSON"},
        {R"({"AdsStatus": false} x)", "not valid JSON"},
        {"{\"AdsStatus\": \"\xff\"}", "AdsStatus: not valid JSON"},
        {R"({"Other": 1e999})", "Other: number 1e999 is too large (byte 15)"},
        {R"({"AdsStatus": -81e1181})", "AdsStatus: number -81e1181 is too large"},
        {R"({"Other": [[[[[[[[true]]]]]]]]})",
         "Other[0][0][0]...[0][0]: nested deeper than 8 levels"},
        {"[true]", "not a JSON object but an array"},
        {"false", "not a JSON object but a boolean"},
        {R"("AdsStatus")", "not a JSON object but a string"},
        {R"({"AdsStatus": "false"})", "field \"AdsStatus\" must be true or false, not a string"},
        {R"({"AdsStatus": 0})", "field \"AdsStatus\" must be true or false, not a number"},
        {R"({"AdsStatus": null})", "field \"AdsStatus\" must be true or false, not null"},
        {R"({"AdsStatus": [false]})", "field \"AdsStatus\" must be true or false, not an array"},
        {"{\"AdsStatus\": false, \"pad\": \"" + std::string(70000, 'x') + "\"}",
         "longer than 65536 bytes"},
        {std::string(100000, '['), "longer than 65536 bytes"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The text is cut to 40 characters here because some cases are up to 100000 bytes long and
        // would flood the failure message.
        EXPECT_EQ(RemoteConfigValues::parse(c.text, error), std::nullopt) << c.text.substr(0, 40);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(RemoteConfigValuesParse, DeepNestingIsRefusedBeforeAnythingWalksIt) {
    // With 60006 bytes this stays under the 65536 limit, so the length check cannot catch it and
    // the depth check has to. A recursive walk over 30000 levels could exhaust the stack.
    std::string deep = "{\"a\":" + std::string(30000, '[') + std::string(30000, ']') + "}";
    std::string error;
    EXPECT_EQ(RemoteConfigValues::parse(deep, error), std::nullopt);
    EXPECT_NE(error.find("nested deeper than 8 levels"), std::string::npos) << error;
    // Outer object, "Later", "Ids" and its inner arrays make four levels, well within the eight
    // allowed, although the field is an unknown one.
    const std::string flat = R"({"AdsStatus": false, "Later": {"Ids": [[1, 2], [3]]}})";
    EXPECT_TRUE(RemoteConfigValues::parse(flat, error)) << "a few levels are fine";
}

// Gives each test an empty folder, its own server and its own client. The configs are locals of
// the test bodies, so they are destroyed before the client and server they use.
class RemoteConfigTest : public ::testing::Test {
protected:
    // The log history outlives a single test, and the tests count exact numbers of lines, so
    // leftovers from an earlier test would break them.
    void SetUp() override { log::clearHistory(); }

    std::filesystem::path cacheFile() const { return folder / "remote_config.json"; }

    // Polls like the main loop does, a frame at a time, until the fetch has been applied.
    static void runUntilDone(RemoteConfig& config) {
        // The deadline turns a fetch that never ends into a failed test instead of a hang; the
        // steady clock keeps it right if the system time is changed.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!config.done() && std::chrono::steady_clock::now() < deadline) {
            config.poll();
            std::this_thread::sleep_for(1ms);
        }
        // A fatal assertion in a helper leaves only the helper: the test goes on to its next line,
        // so further failures may follow this one.
        ASSERT_TRUE(config.done());
    }

    // Waits, without polling, until the answer has arrived.
    static void waitForAnswer(const RemoteConfig& config) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!config.answerWaiting() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(config.answerWaiting());
    }

    TempFolder folder;
    // Declared before the client, so the client is destroyed first, while the server still exists.
    TestHttpServer server;
    net::HttpClient http;
};

// An empty address turns the network off: start() alone makes the config done, and a later poll()
// must change nothing.
TEST_F(RemoteConfigTest, NoAddressMeansDefaultsAndNoRequest) {
    RemoteConfig config(http, folder.path(), "");
    EXPECT_FALSE(config.done());
    config.start();
    EXPECT_TRUE(config.done());
    config.poll();
    // Asking with both fallbacks proves that no value is held; either check alone would also pass
    // with a stored value equal to its fallback.
    EXPECT_TRUE(config.getBool("AdsStatus", true));
    EXPECT_FALSE(config.getBool("AdsStatus", false));
    EXPECT_FALSE(std::filesystem::exists(cacheFile()));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(RemoteConfigTest, GoodAnswerIsAppliedOnPollAndCached) {
    server.answer("/config", CannedAnswer{.body = R"({"AdsStatus": false, "Later": 1})"});
    RemoteConfig config(http, folder.path(), server.url("/config"));
    config.start();
    // Not applied behind the main thread's back: only poll() applies.
    waitForAnswer(config);
    // The answer says false and has arrived, yet the fallback true still comes back, so nothing
    // was applied before poll().
    EXPECT_TRUE(config.getBool("AdsStatus", true));
    EXPECT_FALSE(std::filesystem::exists(cacheFile()));

    runUntilDone(config);
    EXPECT_FALSE(config.getBool("AdsStatus", true));
    EXPECT_EQ(server.requests(), std::vector<std::string>{"/config"});
    // The cache holds the parsed values, not the raw answer: "Later" is gone and so is the space
    // after the colon.
    EXPECT_EQ(readFile(cacheFile()), R"({"AdsStatus":false})");
    // The cache file must be the folder's only entry, so a temporary file left over from writing
    // it would fail here.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_EQ(entry.path().filename(), "remote_config.json") << "left behind: " << entry.path();
    }
}

// Cache and answer hold opposite values, and the fallback is flipped between the two checks, so
// neither can pass on its default.
TEST_F(RemoteConfigTest, NextRunStartsFromTheCacheUntilTheAnswerArrives) {
    writeFile(cacheFile(), R"({"AdsStatus":false})");
    // The body is held back for 300 ms so that the checks before runUntilDone() see a config whose
    // fetch is still running.
    server.answer("/config",
                  CannedAnswer{.body = R"({"AdsStatus": true})", .stallBeforeBody = 300ms});
    RemoteConfig config(http, folder.path(), server.url("/config"));
    config.start();
    config.poll();
    EXPECT_FALSE(config.done());
    EXPECT_FALSE(config.getBool("AdsStatus", true));

    runUntilDone(config);
    EXPECT_TRUE(config.getBool("AdsStatus", false));
    EXPECT_EQ(readFile(cacheFile()), R"({"AdsStatus":true})");
}

// Each bad answer is tried without and with a cache. Either way the config finishes, logs one
// error, and leaves the values and the cache file as they were.
TEST_F(RemoteConfigTest, BadAnswerKeepsTheLastGoodValueWithOneErrorLine) {
    struct Case {
        std::string name;
        CannedAnswer answer;
        std::string mentions;
    };
    // The two large bodies are valid JSON after 70000 spaces, so size is the sole reason to refuse
    // them. The last one is sent without a declared length, so the limit must also hold when no
    // header announces the size.
    const std::vector<Case> cases = {
        {"not json", CannedAnswer{.body = "<html>oops</html>"}, "not valid JSON"},
        {"not an object", CannedAnswer{.body = "[false]"}, "not a JSON object"},
        {"wrong type", CannedAnswer{.body = R"({"AdsStatus": "no"})"}, "\"AdsStatus\""},
        {"too large", CannedAnswer{.body = std::string(70000, ' ') + "{}"}, "longer than 65536"},
        {"too large, undeclared",
         CannedAnswer{.body = std::string(70000, ' ') + "{}", .contentLength = false},
         "longer than 65536"},
    };
    for (bool withCache : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + (withCache ? " with cache" : " without cache"));
            log::clearHistory();
            // The folder is shared by all rounds, so a cache written in one round must go before
            // the next, or a "without cache" round would find it.
            std::filesystem::remove(cacheFile());
            if (withCache) writeFile(cacheFile(), R"({"AdsStatus":false})");
            server.answer("/config", c.answer);

            RemoteConfig config(http, folder.path(), server.url("/config"));
            config.start();
            runUntilDone(config);
            // With a cache the answer is its false; without one it is the fallback true, hence
            // !withCache.
            EXPECT_EQ(config.getBool("AdsStatus", true), !withCache);
            EXPECT_EQ(errorsWith("Remote settings from the network", c.mentions), 1u);
            // An empty piece is found in every line, so this counts all error lines and shows that
            // the one matched above is the only one.
            EXPECT_EQ(test::linesWith(log::Severity::Error, ""), 1u);
            if (withCache) {
                EXPECT_EQ(readFile(cacheFile()), R"({"AdsStatus":false})");
            } else {
                EXPECT_FALSE(std::filesystem::exists(cacheFile()));
            }
        }
    }
}

// A fetch that fails is logged as a warning, while an answer that arrives but cannot be used is
// logged as an error.
TEST_F(RemoteConfigTest, FailedFetchIsAWarningAndKeepsTheCache) {
    writeFile(cacheFile(), R"({"AdsStatus":false})");
    // The server has no answer for "/missing" and returns 404 in the first round; the second round
    // is cut off by the client itself. The client belongs to this test alone, so it need not be
    // set back online.
    for (bool offline : {false, true}) {
        log::clearHistory();
        http.setOffline(offline);
        RemoteConfig config(http, folder.path(), server.url("/missing"));
        config.start();
        runUntilDone(config);
        EXPECT_FALSE(config.getBool("AdsStatus", true));
        EXPECT_EQ(test::linesWith(log::Severity::Warning, "Remote settings: fetch failed",
                                  offline ? "no network" : "HTTP 404"),
                  1u);
        EXPECT_EQ(test::linesWith(log::Severity::Error, ""), 0u);
    }
    EXPECT_EQ(readFile(cacheFile()), R"({"AdsStatus":false})");
}

// The empty address keeps the network out, so no good answer comes to replace the cache and the
// unusable file must stay byte for byte as it was.
TEST_F(RemoteConfigTest, UnusableCacheIsIgnoredAndKept) {
    struct Case {
        std::string contents;
        std::string mentions;
    };
    // The NUL bytes need the explicit length 4; built from the literal alone, the string would end
    // at the first NUL and be empty.
    const std::vector<Case> cases = {
        {"{\"AdsStatus\":fal", "not valid JSON"},
        {std::string("\0\0\0\0", 4), "not valid JSON"},
        {R"({"AdsStatus":"false"})", "\"AdsStatus\""},
        {std::string(100000, '{'), "longer than 65536"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mentions);
        log::clearHistory();
        writeFile(cacheFile(), c.contents);
        RemoteConfig config(http, folder.path(), "");
        config.start();
        EXPECT_TRUE(config.getBool("AdsStatus", true));
        EXPECT_EQ(errorsWith("Remote settings from cache file", cacheFile().string(), c.mentions),
                  1u);
        EXPECT_EQ(readFile(cacheFile()), c.contents);
    }
}

// An unusable cache is moved away only once a good answer is there to replace it. The second round
// overwrites the good cache of the first with other garbage, so two files have to be kept in the
// same folder.
TEST_F(RemoteConfigTest, GoodAnswerMovesEachUnusableCacheAsideUnderItsOwnName) {
    const std::string contents[] = {"garbage", "more garbage"};
    for (const std::string& bad : contents) {
        writeFile(cacheFile(), bad);
        server.answer("/config", CannedAnswer{.body = R"({"AdsStatus": false})"});
        RemoteConfig config(http, folder.path(), server.url("/config"));
        config.start();
        // No poll() has run yet, so the unusable cache gives no value and the fallback shows.
        EXPECT_TRUE(config.getBool("AdsStatus", true));
        runUntilDone(config);
        EXPECT_FALSE(config.getBool("AdsStatus", true));
        EXPECT_EQ(readFile(cacheFile()), R"({"AdsStatus":false})");
    }
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("remote_config.json.bad-")) kept.push_back(readFile(entry.path()));
    }
    // A directory is listed in no fixed order, so the contents are sorted first; the expected
    // array is already in sorted order.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, std::vector<std::string>(std::begin(contents), std::end(contents)))
        << "the second unusable cache must not replace the first one kept";
}

TEST_F(RemoteConfigTest, RedirectToAnotherHostIsNotFollowed) {
    server.answer("/elsewhere", CannedAnswer{.body = R"({"AdsStatus": false})"});
    // The target is this same server under the name localhost and holds valid settings, so a
    // followed redirect would succeed and turn AdsStatus false.
    const std::string elsewhere =
        "http://localhost:" + std::to_string(server.port()) + "/elsewhere";
    server.answer("/config", CannedAnswer{.status = 302, .headers = {{"Location", elsewhere}}});
    RemoteConfig config(http, folder.path(), server.url("/config"));
    config.start();
    runUntilDone(config);
    EXPECT_TRUE(config.getBool("AdsStatus", true)) << "the other host's answer was applied";
    EXPECT_EQ(test::linesWith(log::Severity::Warning, "Remote settings: fetch failed",
                              "refused a redirect to another host"),
              1u);
}

// The folder does not exist, so writing the cache fails; that costs one error line, but the value
// still takes effect for this run.
TEST_F(RemoteConfigTest, UnwritableCacheStillAppliesTheAnswer) {
    server.answer("/config", CannedAnswer{.body = R"({"AdsStatus": false})"});
    const auto missing = folder / "no-such-folder";
    RemoteConfig config(http, missing, server.url("/config"));
    config.start();
    runUntilDone(config);
    EXPECT_FALSE(config.getBool("AdsStatus", true));
    EXPECT_EQ(errorsWith("cannot write cache file"), 1u);
}

// Covers two moments of destruction: while the request is running, and after the answer has
// arrived but before a poll() has applied it.
TEST_F(RemoteConfigTest, DestroyedBeforeItsAnswerIsAppliedWritesNothing) {
    server.answer("/stalled", CannedAnswer{.body = "{}", .stallBeforeBody = 200ms});
    server.answer("/config", CannedAnswer{.body = R"({"AdsStatus": false})"});
    {
        // Still fetching: its request outlives it in the client.
        RemoteConfig config(http, folder.path(), server.url("/stalled"));
        config.start();
    }
    {
        RemoteConfig config(http, folder.path(), server.url("/config"));
        config.start();
        // Must not poll: runUntilDone() here would apply the answer and write the cache file.
        waitForAnswer(config);
    }
    EXPECT_FALSE(std::filesystem::exists(cacheFile()));
}

}  // namespace
}  // namespace platform::services
