/*
 * Runs HTTP requests on one worker thread and reports each result through a shared HttpRequest.
 * Callers check the address, queue a Job under the mutex and wake the worker; the worker turns
 * jobs into Transfers, drives them with curl's multi interface and finishes the requests.
 * Redirects come back to complete(), which puts the same handle to work again for the next hop.
 * Curl handles are used on the worker thread alone, apart from the wake-up call. Stopping the
 * client cancels whatever is still queued or under way.
 */
#include "platform/net/HttpClient.h"

#include "platform/core/Log.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/RedirectPolicy.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace platform::net {
namespace {

using Failure = HttpRequest::Failure;

// Goes through the loaded function table, so a handle can exist only after the library has been
// opened. unique_ptr skips the call for null.
struct EasyDeleter {
    void operator()(CURL* handle) const { curl().easyCleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct MultiDeleter {
    void operator()(CURLM* handle) const { curl().multiCleanup(handle); }
};
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;

// Owns copies of everything the request needs, because the caller's call has returned by the time
// the worker reads it.
struct Job {
    std::shared_ptr<HttpRequest> request;
    std::string url;
    RequestOptions opts;
    std::optional<std::string> body;  // set: a POST
    std::string contentType;
};

struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl().slistFreeAll(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// Held by unique_ptr because curl keeps its address for onBody(), and that address must not move
// when the vector grows. Members are destroyed in reverse order, so the easy handle goes before
// the header list it points to.
struct Transfer {
    std::shared_ptr<HttpRequest> request;
    RequestOptions opts;
    HeaderList headers;  // lives as long as the transfer that uses it
    EasyHandle easy;
    std::string url;  // of the hop under way
    int redirects = 0;
    std::string body;
    // Tells an abort by onBody() from other write errors, as curl reports the same code for both.
    bool tooLarge = false;
};

struct Outcome {
    Failure failure = Failure::None;
    std::string error;
};

// Curl calls this for each piece of the body as it arrives. With maxBytes 1000 and 900 bytes held,
// a piece of 100 is taken and one of 101 ends the transfer.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // body.size() never passes maxBytes, so the subtraction cannot wrap.
    if (n > transfer->opts.maxBytes - transfer->body.size()) {
        transfer->tooLarge = true;
        return 0;  // anything but n aborts the transfer
    }
    transfer->body.append(data, n);
    return n;
}

// The g format drops trailing zeros: 1500 ms reads as 1.5 and 2000 ms as 2.
std::string seconds(std::chrono::milliseconds ms) {
    return fmt::format("{:g}", static_cast<double>(ms.count()) / 1000.0);
}

// Refuses what must never reach curl. curl checks the scheme again (CURLOPT_PROTOCOLS_STR,
// which also covers redirects); checking here makes the refusal immediate and keeps curl
// from guessing a scheme for an address that has none.
Outcome refusal(std::string_view url) {
    for (unsigned char c : url) {
        // Covers spaces, line breaks and the other control characters. The loop variable is
        // unsigned so that bytes from 0x80 up do not turn negative and match.
        if (c <= 0x20 || c == 0x7f) return {Failure::Refused, "malformed address"};
    }
    const auto end = url.find("://");
    std::string scheme(url.substr(0, end == std::string_view::npos ? 0 : end));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") {
        return {Failure::Refused, "unsupported address scheme"};
    }
    return {};
}

// Turns curl's result into the failure and text the caller sees. The HTTP status counts only when
// the transfer itself succeeded; a 3xx answer that names no target also ends up here as an
// HttpStatus failure.
Outcome describe(CURLcode code, const Transfer& transfer, long status) {
    const RequestOptions& o = transfer.opts;
    switch (code) {
        case CURLE_OK:
            if (status >= 200 && status < 300) return {};
            return {Failure::HttpStatus, fmt::format("HTTP {}", status)};
        case CURLE_OPERATION_TIMEDOUT: {
            curl_off_t connected = 0;
            curl().easyGetinfo(transfer.easy.get(), CURLINFO_CONNECT_TIME_T, &connected);
            // A connect time of 0 means no connection was made. The connect limit is named only if
            // it is the shorter one: with 5 s to connect and 30 s in total, the message says 5 s.
            if (connected == 0 && o.connectTimeout < o.totalTimeout) {
                return {Failure::TimedOut,
                        fmt::format("connection timed out after {} s", seconds(o.connectTimeout))};
            }
            return {Failure::TimedOut,
                    fmt::format("timed out after {} s", seconds(o.totalTimeout))};
        }
        case CURLE_WRITE_ERROR:
            // A write error that the size cap did not cause leaves the switch and is reported with
            // curl's text.
            if (!transfer.tooLarge) break;
            [[fallthrough]];
        case CURLE_FILESIZE_EXCEEDED:
            return {Failure::TooLarge, fmt::format("answer larger than {} bytes", o.maxBytes)};
        case CURLE_UNSUPPORTED_PROTOCOL:
            return {Failure::Refused, "unsupported address scheme"};
        default:
            break;
    }
    // curl's own text; its error buffer is not used because it quotes the address.
    return {Failure::Transport, curl().easyStrerror(code)};
}

}  // namespace

// curl and the thirty libraries it needs are loaded by the worker when the first request
// comes, not at start; until then the worker sleeps on `idle`, and after it in curl's poll.
struct HttpClient::Worker {
    MultiHandle multi;  // declared first: destroyed after every transfer
    // Atomic because callers set and read it while the worker reads it, without taking the mutex.
    std::atomic<bool> offline{false};
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<Job> queue;                              // guarded by mutex
    bool stopping = false;                              // guarded by mutex
    bool polling = false;                               // guarded by mutex: multi is up
    std::vector<std::unique_ptr<Transfer>> transfers;   // worker thread only
    // Weak pointers, so counting downloads does not keep a request alive after its holders drop
    // it.
    std::vector<std::weak_ptr<HttpRequest>> downloads;  // guarded by mutex
    std::thread thread;

    void run();
    // Waits for the first request; false when the client stops first.
    bool firstRequest();
    // Fails every request with `why`, for a machine without a usable curl.
    void refuseAll(const std::string& why);
    void serve();
    void start(Job job);
    void complete(CURL* easy, CURLcode code);
    // Wakes the worker from whichever sleep it is in.
    void wake();
};

// The worker's whole life: sleep until a request comes, load curl, serve until stopped, then
// cancel what is left in the queue. If curl cannot be loaded or started, it stays to fail
// requests, so callers still get an answer.
void HttpClient::Worker::run() {
    if (firstRequest()) {
        std::string why;
        // openOnce() is given why to fill with the reason for a failed load; a failed multiInit()
        // supplies its own text.
        if (const CurlLibrary* library = openOnce<CurlLibrary>(&why)) {
            multi.reset(library->multiInit());
            if (!multi) why = "cannot start the HTTP client";
        }
        if (multi) {
            {
                // From here wake() must interrupt curl's poll instead of signalling idle. A job
                // queued just before the switch is not lost, because serve() empties the queue
                // before it first polls.
                std::lock_guard lock(mutex);
                polling = true;
            }
            serve();
        } else {
            log::error("network: {}; every request fails", why);
            refuseAll(why);
        }
    }
    std::deque<Job> rest;
    {
        std::lock_guard lock(mutex);
        // Taken out under the lock and finished outside it, so that finish() never runs with the
        // mutex held.
        rest.swap(queue);
    }
    for (Job& job : rest)
        finish(*job.request, Failure::Cancelled, 0, {}, "cancelled");
}

// Stopping wins over waiting jobs: if both hold, curl is never loaded and run() cancels the jobs.
bool HttpClient::Worker::firstRequest() {
    std::unique_lock lock(mutex);
    idle.wait(lock, [&] { return stopping || !queue.empty(); });
    return !stopping;
}

void HttpClient::Worker::refuseAll(const std::string& why) {
    for (;;) {
        std::deque<Job> jobs;
        {
            std::unique_lock lock(mutex);
            // The predicate is tested before sleeping, so jobs that arrived while curl was failing
            // to load are picked up at once.
            idle.wait(lock, [&] { return stopping || !queue.empty(); });
            if (stopping) return;
            jobs.swap(queue);
        }
        for (Job& job : jobs)
            finish(*job.request, Failure::Transport, 0, {}, why);
    }
}

// Takes the mutex itself, so callers must have released it. A wake-up sent while curl is not
// polling makes its next poll return at once, which covers a job queued in the middle of a round.
void HttpClient::Worker::wake() {
    std::lock_guard lock(mutex);
    if (polling) {
        curl().multiWakeup(multi.get());
    } else {
        idle.notify_one();
    }
}

// Each round takes new jobs, lets curl move data, handles what finished and then sleeps for up to
// a second. Jobs start before multiPerform(), so a new one gets going in the same round.
void HttpClient::Worker::serve() {
    for (;;) {
        std::deque<Job> jobs;
        {
            std::lock_guard lock(mutex);
            // Jobs still queued at this point are left for run() to cancel.
            if (stopping) break;
            jobs.swap(queue);
        }
        for (Job& job : jobs)
            start(std::move(job));

        int running = 0;
        curl().multiPerform(multi.get(), &running);
        int left = 0;
        while (CURLMsg* msg = curl().multiInfoRead(multi.get(), &left)) {
            // Both values are passed by copy because complete() removes the handle, after which
            // curl's message is no longer valid.
            if (msg->msg == CURLMSG_DONE) complete(msg->easy_handle, msg->data.result);
        }
        // Sleeps until a socket is ready, a timer is due, or get()/~HttpClient wakes us.
        curl().multiPoll(multi.get(), nullptr, 0, 1000, nullptr);
    }

    // Each handle leaves the multi handle before clear() destroys it, the order curl requires.
    for (auto& transfer : transfers) {
        curl().multiRemoveHandle(multi.get(), transfer->easy.get());
        finish(*transfer->request, Failure::Cancelled, 0, {}, "cancelled");
    }
    transfers.clear();
}

// Sets up one transfer and hands it to curl. On each early return the request has been finished
// and the local Transfer frees its handle; only a transfer that curl accepted joins the list.
void HttpClient::Worker::start(Job job) {
    // The switch may have flipped while the job waited in the queue.
    if (offline.load()) {
        finish(*job.request, Failure::NoNetwork, 0, {}, "no network");
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(job.request);
    transfer->opts = job.opts;
    // Kept as the address that RedirectPolicy compares the first redirect with.
    transfer->url = job.url;
    transfer->easy.reset(curl().easyInit());
    CURL* easy = transfer->easy.get();
    if (!easy) {
        finish(*transfer->request, Failure::Transport, 0, {}, "cannot start a transfer");
        return;
    }

    const RequestOptions& o = transfer->opts;
    // At least 1 ms, because curl reads 0 as its default connect timeout or as no total limit.
    const long connectMs = std::max<long>(1, static_cast<long>(o.connectTimeout.count()));
    const long totalMs = std::max<long>(1, static_cast<long>(o.totalTimeout.count()));

    // Every option matters for safety, so one that does not take refuses the request.
    CURLcode rc = CURLE_OK;
    // The first failure sticks and later options are skipped, so one check at the end covers them
    // all. easySetopt() is variadic and converts nothing, so each value must already have the
    // exact type curl expects, such as 0L and not 0.
    auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK) rc = curl().easySetopt(easy, option, value);
    };
    set(CURLOPT_URL, job.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, hop by hop, so that each one meets RedirectPolicy.
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    set(CURLOPT_TIMEOUT_MS, totalMs);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_USERAGENT, "Curbside");
    set(CURLOPT_WRITEFUNCTION, &onBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(transfer.get()));
    // The size must be set before the body is copied: curl then copies that many bytes instead of
    // stopping at the first zero byte.
    if (job.body) {
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body->size()));
        set(CURLOPT_COPYPOSTFIELDS, job.body->c_str());
        // Curl keeps only a pointer to this list, so the transfer owns it.
        transfer->headers.reset(
            curl().slistAppend(nullptr, ("Content-Type: " + job.contentType).c_str()));
        // A failed append returns null. Setting the code by hand makes the next set() do nothing
        // and sends the request to the error path below.
        if (!transfer->headers) rc = CURLE_OUT_OF_MEMORY;
        set(CURLOPT_HTTPHEADER, transfer->headers.get());
    }
    // Lets curl refuse early on a declared length; the write callback caps the rest.
    // 0 would mean "no limit" to curl.
    if (o.maxBytes > 0) {
        // Keeps a huge limit from turning negative in curl's signed type.
        constexpr auto kMaxOff = static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max());
        set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::min(o.maxBytes, kMaxOff)));
    }
    if (rc != CURLE_OK) {
        finish(*transfer->request, Failure::Transport, 0, {},
               fmt::format("cannot set up the transfer: {}", curl().easyStrerror(rc)));
        return;
    }
    if (CURLMcode mc = curl().multiAddHandle(multi.get(), easy); mc != CURLM_OK) {
        finish(*transfer->request, Failure::Transport, 0, {},
               fmt::format("cannot start a transfer: {}", curl().multiStrerror(mc)));
        return;
    }
    // Moving the pointer leaves the Transfer at the address curl was given for the callback.
    transfers.push_back(std::move(transfer));
}

// Ends a finished transfer or sends it on to its redirect target. Ownership leaves the list first,
// so each path that does not put the transfer back destroys it on return.
void HttpClient::Worker::complete(CURL* easy, CURLcode code) {
    auto it = std::find_if(transfers.begin(), transfers.end(),
                           [&](const auto& t) { return t->easy.get() == easy; });
    if (it == transfers.end()) return;
    std::unique_ptr<Transfer> transfer = std::move(*it);
    transfers.erase(it);

    long status = 0;
    curl().easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // Needed on both paths: a handle must be out before it is cleaned up, and must be added anew
    // to run again. The status was read first and remains 0 when no answer came.
    curl().multiRemoveHandle(multi.get(), easy);
    char* location = nullptr;
    if (code == CURLE_OK && status >= 300 && status < 400 &&
        curl().easyGetinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
        const RequestOptions& o = transfer->opts;
        Outcome outcome;
        // With a limit of 5, five hops are followed and the sixth redirect fails. A negative limit
        // counts as 0, so the first redirect already fails.
        if (transfer->redirects >= std::max(0, o.maxRedirects)) {
            outcome = {Failure::TooManyRedirects,
                       fmt::format("more than {} redirects", std::max(0, o.maxRedirects))};
        } else if (std::string why =
                       RedirectPolicy{o.sameHostRedirectsOnly}.refusal(transfer->url, location);
                   !why.empty()) {
            outcome = {Failure::Refused, std::move(why)};
        } else {
            ++transfer->redirects;
            // location points into memory owned by the easy handle, so it is copied before that
            // handle is used again. It is the full address, even when the server sent a relative
            // one.
            transfer->url = location;
            // The redirect's own body is dropped, so the size limit applies afresh to the next
            // answer.
            transfer->body.clear();
            transfer->tooLarge = false;
            // As curl itself would: only 307 and 308 send a POST on; the others a GET.
            bool ok = curl().easySetopt(easy, CURLOPT_URL, transfer->url.c_str()) == CURLE_OK;
            // A header list exists only for a POST, so it tells the two kinds apart. The
            // Content-Type header goes too, since the GET has no body.
            if (ok && transfer->headers && status != 307 && status != 308) {
                ok = curl().easySetopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
                     curl().easySetopt(easy, CURLOPT_HTTPHEADER, nullptr) == CURLE_OK;
            }
            if (ok && curl().multiAddHandle(multi.get(), easy) == CURLM_OK) {
                // Back in the list only once curl has accepted it, so the next complete() finds it
                // by its handle.
                transfers.push_back(std::move(transfer));
                return;
            }
            outcome = {Failure::Transport, "cannot follow the redirect"};
        }
        finish(*transfer->request, outcome.failure, status, {}, std::move(outcome.error));
        return;
    }
    // The body is handed over even on failure, so a caller can read the text that came with a 404.
    Outcome outcome = describe(code, *transfer, status);
    finish(*transfer->request, outcome.failure, status, std::move(transfer->body),
           std::move(outcome.error));
}

HttpClient::HttpClient() : worker_(std::make_unique<Worker>()) {
    // Started only after the Worker is fully built, since run() uses its members at once. The raw
    // pointer stays valid because the destructor joins the thread before worker_ is freed.
    worker_->thread = std::thread([w = worker_.get()] { w->run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(worker_->mutex);
        // Set under the mutex so that the worker cannot test it, miss the change and then fall
        // asleep. The lock ends before wake(), which takes it again.
        worker_->stopping = true;
    }
    worker_->wake();
    worker_->thread.join();
}

std::shared_ptr<HttpRequest> HttpClient::get(std::string url, RequestOptions opts) {
    // No body means a GET, which downloadsInFlight() counts.
    return start(std::move(url), opts, std::nullopt, {});
}

std::shared_ptr<HttpRequest> HttpClient::post(std::string url, std::string body,
                                              std::string contentType, RequestOptions opts) {
    // The value goes into a header line as it is, and a line break in it would start another
    // header. Tabs are refused as well.
    for (unsigned char c : contentType) {
        if (c < 0x20 || c == 0x7f) {
            std::shared_ptr<HttpRequest> request(new HttpRequest());
            finish(*request, Failure::Refused, 0, {}, "malformed content type");
            return request;
        }
    }
    return start(std::move(url), opts, std::move(body), std::move(contentType));
}

// Counts GETs that are queued or running and drops finished or abandoned ones from the list as it
// goes. POSTs never enter the list.
std::size_t HttpClient::downloadsInFlight() const {
    std::lock_guard lock(worker_->mutex);
    auto& list = worker_->downloads;
    std::erase_if(list, [](const std::weak_ptr<HttpRequest>& w) {
        auto r = w.lock();
        return !r || r->done();
    });
    return list.size();
}

std::shared_ptr<HttpRequest> HttpClient::start(std::string url, RequestOptions opts,
                                               std::optional<std::string> body,
                                               std::string contentType) {
    std::shared_ptr<HttpRequest> request(new HttpRequest());
    // Tested before the offline switch, so a bad address is reported as refused even without a
    // network. Both early returns give back a request that is already finished and never reaches
    // the worker.
    if (Outcome refused = refusal(url); refused.failure != Failure::None) {
        finish(*request, refused.failure, 0, {}, std::move(refused.error));
        return request;
    }
    if (worker_->offline.load()) {
        finish(*request, Failure::NoNetwork, 0, {}, "no network");
        return request;
    }
    {
        std::lock_guard lock(worker_->mutex);
        // Must come before the job is built, which moves body away.
        if (!body) worker_->downloads.push_back(request);
        worker_->queue.push_back(
            Job{request, std::move(url), opts, std::move(body), std::move(contentType)});
    }
    worker_->wake();
    return request;
}

void HttpClient::setOffline(bool offline) {
    // Applies to new requests and to jobs still queued; transfers already handed to curl carry on.
    worker_->offline.store(offline);
}

bool HttpClient::offline() const {
    return worker_->offline.load();
}

}  // namespace platform::net
