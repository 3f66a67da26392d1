// A tiny HTTP/1.1 server for the tests: 127.0.0.1 on an ephemeral port, one thread per
// connection, canned answers by exact path. Every answer closes its connection.
//
// Request bodies (Content-Length) are read and kept with their method.
//
// Built-in paths: "/hop/N" redirects (302) to "/hop/N-1"; "/hop/0" answers 200
// "arrived"; a path with no canned answer gets 404 "not found".
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace platform::net::test {

struct CannedAnswer {
    int status = 200;
    std::string body{};
    std::vector<std::pair<std::string, std::string>> headers{};
    bool contentLength = true;  // false: the body ends when the connection closes
    std::chrono::milliseconds stallBeforeBody{0};  // headers go out at once, the body after this
};

struct ReceivedRequest {
    std::string method;
    std::string path;
    std::string body;
};

class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    void answer(std::string path, CannedAnswer answer);
    std::string url(std::string_view path) const;
    int port() const { return port_; }
    // Paths requested so far, in arrival order.
    std::vector<std::string> requests() const;
    // Every request so far with its method and body, in arrival order.
    std::vector<ReceivedRequest> received() const;
    // How many requests asked for this path.
    std::size_t count(std::string_view path) const;

private:
    void acceptLoop();
    void serve(int fd);
    CannedAnswer lookup(const std::string& path) const;
    bool stalled(std::chrono::milliseconds duration);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    std::map<std::string, CannedAnswer> answers_;
    std::vector<ReceivedRequest> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace platform::net::test
