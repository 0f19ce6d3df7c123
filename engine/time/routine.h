#pragma once
// Timed routines: C++20 coroutines started on a component.
//
//   sky::RoutineTask Fade_In_Out() {
//       co_await sky::WaitSeconds{1.5f};   // scaled seconds
//       co_await sky::NextFrame{};
//       co_await sky::EndOfFrame{};
//   }
//   start_routine(Fade_In_Out());
//
// A routine runs at once up to its first wait, resumes on the main thread after the frame
// updates (end-of-frame waits at the end of the frame), and stops when its object is
// deactivated or destroyed.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace sky {

class RoutineRunner;

enum class RoutineWait { None, Seconds, NextFrame, EndOfFrame, Until, External };

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class RoutineTask {
public:
    struct promise_type {
        RoutineRunner* runner = nullptr;
        std::uint64_t id = 0;

        RoutineTask get_return_object() { return RoutineTask(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    RoutineTask() = default;
    explicit RoutineTask(Handle h) : handle_(h) {}
    RoutineTask(RoutineTask&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    RoutineTask& operator=(RoutineTask&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~RoutineTask() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Awaiters. Each tells the runner what the routine now waits for.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineTask::Handle h);
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineTask::Handle h);
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineTask::Handle h);
    void await_resume() const noexcept {}
};

// Checked once a frame, after the frame updates.
struct WaitUntil {
    std::function<bool()> done;
    bool await_ready() const { return done(); }
    void await_suspend(RoutineTask::Handle h);
    void await_resume() const noexcept {}
};

// Waits until something outside (a finished web request) calls RoutineRunner::wake with the id
// it was given; the routine then resumes on the main thread in the next resume phase.
struct WaitExternal {
    std::function<void(std::uint64_t wake_id)> on_parked;
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineTask::Handle h);
    void await_resume() const noexcept {}
};

}  // namespace sky
