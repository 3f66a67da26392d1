/*
 * Publishes a request's result across threads: finish() stores the fields, then the flag that the
 * accessors test before reading them.
 */
#include "platform/net/HttpRequest.h"

namespace platform::net {
namespace {
const std::string kEmpty;
}

void HttpRequest::wait() const {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return done(); });
}

const std::string& HttpRequest::body() const {
    return done() ? body_ : kEmpty;
}

const std::string& HttpRequest::error() const {
    return done() ? error_ : kEmpty;
}

void HttpRequest::finish(Failure failure, long status, std::string body, std::string error) {
    {
        // The lock keeps a waiter from missing the notification between testing done() and falling
        // asleep.
        std::lock_guard lock(mutex_);
        failure_ = failure;
        status_ = status;
        body_ = std::move(body);
        error_ = std::move(error);
        done_.store(true, std::memory_order_release);
    }
    finished_.notify_all();
}

}  // namespace platform::net
