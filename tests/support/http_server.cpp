/*
 * Answers HTTP requests on loopback with canned replies, many of them misbehaving on purpose. The
 * constructor binds and listens, then starts a thread in serve(), which gives each accepted
 * connection a worker thread running handle(). That reads the request head, records the target,
 * copies the matching answer and sends it as its mode asks. The routes and recorded requests are
 * shared under mutex_, and the waiting loops keep looking at stop_ so that the destructor can join
 * the threads.
 */
#include "tests/support/http_server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace sky::test {
namespace {

// send may take only part of the data, hence the loop. A client that has hung up just ends it:
// MSG_NOSIGNAL turns the SIGPIPE that would kill the test process into an error return.
void send_all(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

int bound_socket(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("no socket");
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so servers running side by side do not collide;
    // getsockname below reads back the number chosen.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("cannot bind");
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 302: return "Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

}  // namespace

HttpServer::HttpServer() {
    listen_fd_ = bound_socket(port_);
    ::listen(listen_fd_, 64);
    acceptor_ = std::thread([this] { serve(); });
}

HttpServer::~HttpServer() {
    stop_ = true;
    // The acceptor goes first because it alone adds to workers_; once it has ended, the vector can
    // be walked without the lock. Holding mutex_ across these joins would deadlock with a handler
    // waiting for it.
    if (acceptor_.joinable()) acceptor_.join();
    for (auto& w : workers_)
        if (w.joinable()) w.join();
    if (listen_fd_ >= 0) ::close(listen_fd_);
}

int HttpServer::closed_port() {
    int port = 0;
    int fd = bound_socket(port);
    ::close(fd);  // bound and closed without listening: connections are refused
    return port;
}

void HttpServer::route(const std::string& path, HttpAnswer answer) {
    std::lock_guard lock(mutex_);
    // A route may be replaced while the server runs: handle() copies the answer under the same
    // lock, so a request already being answered keeps the old one.
    routes_[path] = std::move(answer);
}

std::string HttpServer::url(const std::string& path_and_query) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path_and_query;
}

std::vector<std::string> HttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int HttpServer::count(const std::string& path_and_query) const {
    // requests() locks and returns a copy, so mutex_ must not be held here: it is not recursive.
    auto r = requests();
    return static_cast<int>(std::count(r.begin(), r.end(), path_and_query));
}

// Sleeps in 5 ms slices to notice stop_ soon. True means the whole time passed, false that the
// server is stopping.
bool HttpServer::wait_or_stop(std::chrono::milliseconds d) const {
    auto end = std::chrono::steady_clock::now() + d;
    while (std::chrono::steady_clock::now() < end) {
        if (stop_) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !stop_;
}

void HttpServer::serve() {
    while (!stop_) {
        pollfd p{listen_fd_, POLLIN, 0};
        // The 20 ms limit brings the loop back to stop_; a plain blocking accept would hold up the
        // destructor until another client came.
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        workers_.emplace_back([this, fd] {
            handle(fd);
            ::close(fd);
        });
    }
}

void HttpServer::handle(int fd) {
    std::string head;
    char buf[4096];
    // The head can arrive in pieces, so it is gathered until the blank line that ends it. A head
    // over 64 KiB or a closed connection gets no answer.
    while (head.find("\r\n\r\n") == std::string::npos && !stop_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        head.append(buf, static_cast<std::size_t>(n));
        if (head.size() > 65536) return;
    }
    // The target lies between the first two spaces: "GET /a?b=1 HTTP/1.1" gives "/a?b=1".
    std::size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return;
    std::string target = head.substr(sp1 + 1, sp2 - sp1 - 1);
    HttpAnswer answer;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(target);
        // Routes are looked up without the query, though requests_ keeps it: "/a?b=1" finds the
        // route "/a". With no '?', substr takes the whole target.
        auto it = routes_.find(target.substr(0, target.find('?')));
        if (it != routes_.end()) answer = it->second;
        else answer = HttpAnswer{404, "not here", "text/plain"};
    }
    if (answer.mode == HttpAnswer::Mode::Stall) {
        wait_or_stop(std::chrono::hours(1));
        return;
    }
    // Applies to every mode but Stall, which has already returned.
    if (answer.delay.count() > 0 && !wait_or_stop(answer.delay)) return;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    switch (answer.mode) {
        case HttpAnswer::Mode::RedirectLoop:
            send_all(fd, "HTTP/1.1 302 Found\r\nLocation: " + target + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        case HttpAnswer::Mode::Endless: {
            send_all(fd, "HTTP/1.1 200 OK\r\nContent-Type: " + answer.content_type + "\r\nConnection: close\r\n\r\n");
            const std::string block = answer.body.empty() ? std::string(16384, 'x') : answer.body;
            while (!stop_ && std::chrono::steady_clock::now() < give_up) {
                // A client that stops reading fills the socket buffer. Waiting here with a limit,
                // and sending with MSG_DONTWAIT, keeps the loop returning to stop_ and give_up;
                // EAGAIN only means the buffer is still full.
                pollfd p{fd, POLLOUT, 0};
                if (::poll(&p, 1, 20) <= 0) continue;
                if (::send(fd, block.data(), block.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN) return;
            }
            return;
        }
        case HttpAnswer::Mode::Trickle: {
            send_all(fd, "HTTP/1.1 200 OK\r\nContent-Type: " + answer.content_type + "\r\nContent-Length: " +
                             std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n");
            for (char c : answer.body) {
                if (!wait_or_stop(std::chrono::milliseconds(5)) || std::chrono::steady_clock::now() > give_up) return;
                if (::send(fd, &c, 1, MSG_NOSIGNAL) <= 0) return;
            }
            return;
        }
        case HttpAnswer::Mode::LyingLength:
            // A 10-byte body is announced as 110, so the client sees the connection close 100
            // bytes early.
            send_all(fd, "HTTP/1.1 200 OK\r\nContent-Type: " + answer.content_type + "\r\nContent-Length: " +
                             std::to_string(answer.body.size() * 10 + 10) + "\r\nConnection: close\r\n\r\n" + answer.body);
            return;
        default: break;
    }
    std::string header = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason(answer.status) +
                         "\r\nContent-Type: " + answer.content_type +
                         "\r\nContent-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
    // The header still gives the full length: of a 9-byte body, 4 bytes are sent before the cut.
    if (answer.mode == HttpAnswer::Mode::Drop) {
        send_all(fd, header + answer.body.substr(0, answer.body.size() / 2));
        ::shutdown(fd, SHUT_RDWR);
        return;
    }
    send_all(fd, header + answer.body);
}

}  // namespace sky::test
