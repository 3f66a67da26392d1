// HTTP GETs and POSTs on one worker thread (libcurl's multi interface, so transfers
// overlap). Only http and https, also for redirects, and never from https to http (see
// RedirectPolicy); bounded redirects, timeouts and body size; TLS certificates and host
// names are verified.
#pragma once

#include "platform/net/HttpRequest.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace platform::net {

class HttpClient {
public:
    HttpClient();
    // Cancels every queued and running request (they end with error "cancelled")
    // and joins the worker. Requests handed out stay valid.
    ~HttpClient();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET and returns at once; poll the request's done(). A request that
    // cannot start (offline, address not http/https, malformed address) is already
    // done on return. Callable from any thread.
    std::shared_ptr<HttpRequest> get(std::string url, RequestOptions opts = {});
    // Sends body with that content type; otherwise as get(). A 303 answer is not
    // followed with a GET: give maxRedirects 0 where a redirect must be an error.
    std::shared_ptr<HttpRequest> post(std::string url, std::string body, std::string contentType,
                                      RequestOptions opts = {});

    // GETs started and not yet done: what a waiting script allows time for.
    std::size_t downloadsInFlight() const;

    // While offline, every request not yet started fails with "no network".
    void setOffline(bool offline);
    bool offline() const;

private:
    struct Worker;
    static void finish(HttpRequest& request, HttpRequest::Failure failure, long status,
                       std::string body, std::string error) {
        request.finish(failure, status, std::move(body), std::move(error));
    }

    std::shared_ptr<HttpRequest> start(std::string url, RequestOptions opts,
                                       std::optional<std::string> body, std::string contentType);

    std::unique_ptr<Worker> worker_;
};

}  // namespace platform::net
