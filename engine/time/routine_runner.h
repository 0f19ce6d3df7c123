/*
 * Keeps one entry per started coroutine, from start until a sweep after it is done. Awaiters
 * report each new wait through park, and callers hold ids instead of pointers, so a handle kept
 * too long simply finds nothing.
 */
#pragma once
// Owns the suspended routines and resumes them when their wait is over.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/time/routine.h"

namespace sky {

class Component;

class RoutineRunner {
public:
    RoutineRunner() = default;
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    void set_clock(std::function<double()> now, std::function<std::int64_t()> frame);

    RoutineHandle start(Component& owner, RoutineTask task);
    void stop(RoutineHandle handle);
    void stop_all(Component& owner);
    bool running(RoutineHandle handle) const;
    std::size_t count() const;

    void resume_due();          // after the frame updates
    void resume_end_of_frame();  // at the very end of the frame
    void wake(std::uint64_t wake_id);

    // Called by the awaiters.
    void park(RoutineTask::Handle h, RoutineWait wait, double seconds = 0.0, std::function<bool()> until = {});
    std::uint64_t park_external(RoutineTask::Handle h);

private:
    struct Entry {
        std::uint64_t id;
        RoutineTask::Handle handle;
        // Not owned; must stay alive until the entry is done, because finish lowers its
        // running_routines_.
        Component* owner;
        RoutineWait wait = RoutineWait::None;
        double until_time = 0.0;
        std::int64_t parked_frame = 0;
        std::function<bool()> until;
        bool running = false;
        bool stop_requested = false;
        // Set by wake during an External wait, cleared by the next resume.
        bool woken = false;
        bool done = false;
    };
    Entry* find(std::uint64_t id);
    void resume(Entry& e);
    void finish(Entry& e);
    void sweep();
    template <class Ready>
    void resume_where(Ready ready);

    // Held by pointer so an Entry& stays valid when a resumed routine starts another and the list
    // grows.
    std::vector<std::unique_ptr<Entry>> entries_;
    std::function<double()> now_;
    std::function<std::int64_t()> frame_;
    // Starts at 1 because id 0 marks an empty handle.
    std::uint64_t next_id_ = 1;
    // Depth of nested resumes; entries are erased only at 0.
    int resuming_ = 0;
};

}  // namespace sky
