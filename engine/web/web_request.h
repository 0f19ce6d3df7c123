#pragma once
// One web request and, once it is done, its answer or its error text. A routine waits for it:
//
//   auto request = sky::web(engine()).get(url, sky::WebAnswer::Texture);
//   co_await sky::WaitWeb{request};
//   if (!request->error().empty()) ...; else use(request->texture());
//
// Dropping the last reference to an unfinished request cancels it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/time/routine.h"

namespace sky {

class Texture;

enum class WebAnswer { Text, Bytes, Texture };

class WebRequest {
public:
    WebRequest(std::string url, WebAnswer kind) : url_(std::move(url)), kind_(kind) {}

    const std::string& url() const { return url_; }
    WebAnswer kind() const { return kind_; }
    bool done() const { return done_; }
    // Empty when the request succeeded.
    const std::string& error() const { return error_; }
    bool ok() const { return done_ && error_.empty(); }
    long status() const { return status_; }  // the HTTP status; 0 for file:/// and failed connections

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
    // The decoded image of a Texture request that succeeded; null otherwise.
    const std::shared_ptr<Texture>& texture() const { return texture_; }

private:
    friend class Web;
    friend struct WaitWeb;
    std::string url_;
    WebAnswer kind_;
    bool done_ = false;
    std::string error_;
    long status_ = 0;
    std::vector<std::uint8_t> bytes_;
    std::shared_ptr<Texture> texture_;
    std::vector<std::uint64_t> waiters_;  // routines to wake when done
};

// Waits (without holding up the frame) until the request is done; at once if it already is.
struct WaitWeb {
    std::shared_ptr<WebRequest> request;
    bool await_ready() const noexcept { return !request || request->done(); }
    void await_suspend(RoutineTask::Handle h);
    void await_resume() const noexcept {}
};

}  // namespace sky
