#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: started by the test, stopped when it goes.
// Each path answers as set with route(); every other path is a 404. Answers can be slow, stall
// until the server stops, drop the connection half way, trickle a byte at a time, never end,
// redirect to themselves or promise more than they send. Every answer ends when the server stops
// (or after a minute at most), so no test can leave one running.
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sky::test {

struct HttpAnswer {
    enum class Mode {
        Normal,
        Stall,         // headers never come
        Drop,          // half the body, then the connection is cut
        Trickle,       // the body one byte every 5 ms
        Endless,       // a body without a length that goes on without end
        RedirectLoop,  // 302 to the same address
        LyingLength,   // a Content-Length ten times the body, then the connection closes
    };
    int status = 200;
    std::string body;
    std::string content_type = "application/octet-stream";
    Mode mode = Mode::Normal;
    std::chrono::milliseconds delay{0};  // before answering (Normal and Drop)
};

class HttpServer {
public:
    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // path without the query ("/ad/1.json").
    void route(const std::string& path, HttpAnswer answer);
    std::string url(const std::string& path_and_query) const;
    int port() const { return port_; }
    // The targets requested so far (path and query), in order.
    std::vector<std::string> requests() const;
    int count(const std::string& path_and_query) const;

    // A port on 127.0.0.1 with nobody listening (a refused connection).
    static int closed_port();

private:
    void serve();
    void handle(int fd);
    bool wait_or_stop(std::chrono::milliseconds d) const;

    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, HttpAnswer> routes_;
    std::vector<std::string> requests_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

}  // namespace sky::test
