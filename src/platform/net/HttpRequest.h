// One HTTP GET started by HttpClient. The client's worker thread fills it in; the main
// thread polls done() once per frame (or a routine awaits it) and then reads the result.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>

namespace platform::net {

struct RequestOptions {
    int maxRedirects = 5;                // 0: a redirect is an error
    bool sameHostRedirectsOnly = false;  // a redirect to another host is refused
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{15000};
    std::size_t maxBytes = 1024 * 1024;  // a longer body fails the request
};

class HttpRequest {
public:
    enum class Failure {
        None,
        NoNetwork,  // the offline switch is set
        Refused,    // not http/https (also after a redirect), malformed address, a
                    // redirect from https to http or (when asked) to another host
        TimedOut,
        TooLarge,  // body longer than RequestOptions::maxBytes
        TooManyRedirects,
        HttpStatus,  // an answer arrived, but not 2xx
        Cancelled,   // the client was destroyed first
        Transport,   // anything else curl reports (no such host, refused connection, TLS)
    };

    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // True once the request has ended, well or not. Never goes back to false.
    bool done() const { return done_.load(std::memory_order_acquire); }

    // Blocks until done(). For tests and tools; the game polls done() instead.
    void wait() const;

    // The results below read as empty (false, 0, "", None) until done().

    // The transfer succeeded and the final answer had a 2xx status.
    bool ok() const { return done() && failure_ == Failure::None; }
    Failure failure() const { return done() ? failure_ : Failure::None; }
    // Status of the final answer after redirects; 0 when no answer arrived.
    long status() const { return done() ? status_ : 0; }
    // The raw bytes of the answer (kept for non-2xx answers too).
    const std::string& body() const;
    // Why the request failed, for people: "no network", "timed out after 10 s",
    // "answer larger than 1048576 bytes", "unsupported address scheme", "HTTP 404", ...
    // Never contains the address. Empty when ok().
    const std::string& error() const;

private:
    friend class HttpClient;
    HttpRequest() = default;

    // Called once, by the client; publishes the result to the other threads.
    void finish(Failure failure, long status, std::string body, std::string error);

    std::atomic<bool> done_{false};
    Failure failure_ = Failure::None;
    long status_ = 0;
    std::string body_;
    std::string error_;
    mutable std::mutex mutex_;
    mutable std::condition_variable finished_;
};

}  // namespace platform::net
