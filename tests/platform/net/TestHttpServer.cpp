/*
 * Runs a small HTTP server inside the test process. One thread polls the listening socket and
 * gives each accepted connection a thread of its own, which reads a single request, records it,
 * looks up the answer by path and writes it back. The test thread fills the answers and reads the
 * records while those threads run, so both are guarded by one mutex. Canned answers have to be set
 * before the request for them arrives, or the client gets the 404. Shutdown goes in order: stop
 * flag, acceptor, connection threads, listening socket.
 */
#include "platform/net/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace platform::net::test {
namespace {

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// send may take only part of the data, so the loop drops what was accepted and sends the rest.
// MSG_NOSIGNAL turns a client that hung up into a false return; without it SIGPIPE could end the
// test process.
bool sendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

TestHttpServer::TestHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::runtime_error("test server: socket failed");
    int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below writes the chosen one back into
    // addr.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 64) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(listenFd_);
        throw std::runtime_error(std::string("test server: ") + std::strerror(errno));
    }
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
    {
        // The flag is atomic but still set under the mutex: otherwise a stalled() that had just
        // tested it, and was not yet asleep, would miss the notify and wait out its whole stall.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopped_.notify_all();
    acceptor_.join();
    // No new connection threads after the acceptor has gone.
    for (auto& t : connections_)
        t.join();
    ::close(listenFd_);
}

void TestHttpServer::answer(std::string path, CannedAnswer answer) {
    std::lock_guard lock(mutex_);
    answers_[std::move(path)] = std::move(answer);
}

std::string TestHttpServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> TestHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> paths;
    for (const auto& r : requests_)
        paths.push_back(r.path);
    return paths;
}

std::vector<ReceivedRequest> TestHttpServer::received() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t TestHttpServer::count(std::string_view path) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& r : requests_)
        n += r.path == path ? 1 : 0;
    return n;
}

void TestHttpServer::acceptLoop() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 20 ms timeout brings the loop back to check stop_; blocking in accept would leave
        // the destructor's join hanging.
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        // The descriptor is closed here, so every early return in serve() still ends the
        // connection.
        connections_.emplace_back([this, fd] {
            serve(fd);
            ::close(fd);
        });
    }
}

void TestHttpServer::serve(int fd) {
    // A client that goes silent fails recv after two seconds, so it cannot hold up the
    // destructor's join for good.
    timeval timeout{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        head.append(buffer, static_cast<size_t>(n));
    }
    // "GET /path HTTP/1.1"
    const auto first = head.find(' ');
    // For "GET /a HTTP/1.1" first is 3 and second is 6, so the path is the 2 characters from 4.
    // With no space at all, first + 1 wraps to 0, this search fails too, and the connection closes
    // unanswered.
    const auto second = head.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos) return;
    const std::string path = head.substr(first + 1, second - first - 1);
    const auto headEnd = head.find("\r\n\r\n") + 4;
    // recv may have read past the blank line; those bytes are the start of the body and count
    // towards its length.
    std::string body = head.substr(headEnd);
    std::string lowerHead = head.substr(0, headEnd);
    for (char& c : lowerHead)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (auto at = lowerHead.find("content-length:"); at != std::string::npos) {
        // 15 is the length of "content-length:"; stoul skips the space after it and stops at the
        // line end.
        const std::size_t length = std::stoul(lowerHead.substr(at + 15));
        while (body.size() < length) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            body.append(buffer, static_cast<size_t>(n));
        }
    }
    {
        // Recorded before answering, so a client that has its response will find its request
        // counted. The block ends the lock before lookup(), which takes the same non-recursive
        // mutex.
        std::lock_guard lock(mutex_);
        requests_.push_back({head.substr(0, first), path, std::move(body)});
    }

    const CannedAnswer a = lookup(path);
    std::string out = "HTTP/1.1 " + std::to_string(a.status) + " " + reason(a.status) + "\r\n";
    for (const auto& [name, value] : a.headers)
        out += name + ": " + value + "\r\n";
    if (a.contentLength) out += "Content-Length: " + std::to_string(a.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    if (a.stallBeforeBody.count() > 0) {
        if (!sendAll(fd, out) || stalled(a.stallBeforeBody)) return;
        sendAll(fd, a.body);
    } else {
        sendAll(fd, out + a.body);
    }
}

// Returns a copy, so sending needs no lock and answer() may replace the entry meanwhile. The
// "/hop/" prefix is tested first and wins over a canned answer for such a path.
CannedAnswer TestHttpServer::lookup(const std::string& path) const {
    constexpr std::string_view hop = "/hop/";
    if (path.starts_with(hop)) {
        const int n = std::stoi(path.substr(hop.size()));
        if (n == 0) return CannedAnswer{.body = "arrived"};
        return CannedAnswer{.status = 302,
                            .body = "moved",
                            .headers = {{"Location", "/hop/" + std::to_string(n - 1)}}};
    }
    std::lock_guard lock(mutex_);
    if (auto it = answers_.find(path); it != answers_.end()) return it->second;
    return CannedAnswer{.status = 404, .body = "not found"};
}

// True when the server stopped before the time was up, in which case the body is not sent. The
// wait releases the mutex, so other connections carry on.
bool TestHttpServer::stalled(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    return stopped_.wait_for(lock, duration, [this] { return stop_.load(); });
}

}  // namespace platform::net::test
