/*
 * Carries coroutines from start to destruction. resume runs one until its next co_await parks it
 * with a wait kind and the current time and frame; the two resume phases then pick the entries
 * whose wait is over. finish destroys the coroutine at once but only marks its entry, which sweep
 * erases later. set_clock must come before any routine waits, since park calls both functions.
 */
#include "engine/time/routine_runner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component.h"

namespace sky {
namespace {
// Waits arrive as float, good to about one part in 10^7 (0.1f is 0.1000000015 s): a wait that
// close to over counts as over, or the routine would slip a whole frame.
bool reached(double until, double now) { return until <= now + 1e-9 + 1e-7 * std::fabs(until); }
}  // namespace

void WaitSeconds::await_suspend(RoutineTask::Handle h) {
    h.promise().runner->park(h, RoutineWait::Seconds, seconds);
}
void NextFrame::await_suspend(RoutineTask::Handle h) { h.promise().runner->park(h, RoutineWait::NextFrame); }
void EndOfFrame::await_suspend(RoutineTask::Handle h) { h.promise().runner->park(h, RoutineWait::EndOfFrame); }
void WaitUntil::await_suspend(RoutineTask::Handle h) { h.promise().runner->park(h, RoutineWait::Until, 0.0, done); }
void WaitExternal::await_suspend(RoutineTask::Handle h) {
    // Parked before the id is handed out, so a wake made from inside on_parked already finds the
    // External wait and counts.
    std::uint64_t id = h.promise().runner->park_external(h);
    if (on_parked) on_parked(id);
}

RoutineRunner::~RoutineRunner() {
    // Done entries had their coroutine destroyed in finish; a second destroy would be undefined.
    // Owners are not touched here.
    for (auto& e : entries_)
        if (!e->done) e->handle.destroy();
}

void RoutineRunner::set_clock(std::function<double()> now, std::function<std::int64_t()> frame) {
    now_ = std::move(now);
    frame_ = std::move(frame);
}

RoutineHandle RoutineRunner::start(Component& owner, RoutineTask task) {
    RoutineTask::Handle h = task.release();
    if (!h) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = next_id_++;
    entry->handle = h;
    entry->owner = &owner;
    h.promise().runner = this;
    h.promise().id = entry->id;
    ++owner.running_routines_;
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    std::uint64_t id = e.id;
    resume(e);  // runs up to its first wait
    return {id};
}

RoutineRunner::Entry* RoutineRunner::find(std::uint64_t id) {
    for (auto& e : entries_)
        if (e->id == id) return e->done ? nullptr : e.get();
    return nullptr;
}

void RoutineRunner::resume(Entry& e) {
    e.running = true;
    // The wait fields are cleared before the coroutine runs, because its next co_await fills them
    // again through park; clearing afterwards would wipe out the new wait.
    e.wait = RoutineWait::None;
    e.woken = false;
    e.until = nullptr;
    ++resuming_;
    e.handle.resume();
    --resuming_;
    e.running = false;
    // The coroutine is suspended again here, so a stop requested while it ran can now destroy it.
    if (e.handle.done() || e.stop_requested) finish(e);
}

void RoutineRunner::finish(Entry& e) {
    if (e.done) return;
    // Marked first: destroying the coroutine runs the destructors of its locals, and a stop called
    // from one of them must no longer find this entry.
    e.done = true;
    e.handle.destroy();
    --e.owner->running_routines_;
}

void RoutineRunner::stop(RoutineHandle handle) {
    Entry* e = find(handle.id);
    if (!e) return;
    if (e->running) e->stop_requested = true;  // it stops when it next waits
    else finish(*e);
}

void RoutineRunner::stop_all(Component& owner) {
    if (owner.running_routines_ == 0) return;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.done || e.owner != &owner) continue;
        if (e.running) e.stop_requested = true;
        else finish(e);
    }
}

bool RoutineRunner::running(RoutineHandle handle) const {
    // A routine asked to stop counts as not running at once, while count() includes it until it
    // suspends.
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e->id == handle.id && !e->done && !e->stop_requested; });
}

std::size_t RoutineRunner::count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->done; }));
}

void RoutineRunner::park(RoutineTask::Handle h, RoutineWait wait, double seconds, std::function<bool()> until) {
    Entry* e = find(h.promise().id);
    if (!e) return;
    e->wait = wait;
    // Parked at 2.0 for 1.5 s gives 3.5; the other wait kinds never read this.
    e->until_time = now_() + seconds;
    e->parked_frame = frame_();
    e->until = std::move(until);
}

std::uint64_t RoutineRunner::park_external(RoutineTask::Handle h) {
    park(h, RoutineWait::External);
    return h.promise().id;
}

void RoutineRunner::wake(std::uint64_t wake_id) {
    if (Entry* e = find(wake_id); e && e->wait == RoutineWait::External) e->woken = true;
}

template <class Ready>
void RoutineRunner::resume_where(Ready ready) {
    // Index loop: routines started while resuming append to the list and wait their turn.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.done || e.running || e.wait == RoutineWait::None) continue;
        if (ready(e)) resume(e);
    }
    sweep();
}

void RoutineRunner::resume_due() {
    // Read once, so that every entry is judged against the same moment even if resumed routines
    // take long.
    double now = now_();
    std::int64_t frame = frame_();
    resume_where([&](Entry& e) {
        switch (e.wait) {
            // The frame test makes even a zero-second wait parked in frame 10 last until frame 11.
            case RoutineWait::Seconds: return frame > e.parked_frame && reached(e.until_time, now);
            case RoutineWait::NextFrame: return frame > e.parked_frame;
            case RoutineWait::Until: return frame > e.parked_frame && e.until && e.until();
            case RoutineWait::External: return e.woken;
            default: return false;
        }
    });
}

void RoutineRunner::resume_end_of_frame() {
    // Needs no frame test: the loop visits an entry once per call, so a routine that waits for
    // EndOfFrame again resumes at the next call.
    resume_where([](Entry& e) { return e.wait == RoutineWait::EndOfFrame; });
}

void RoutineRunner::sweep() {
    // A routine may itself trigger a resume phase; erasing then would free entries that outer
    // resume calls still refer to and shift the indexes of their loops.
    if (resuming_ > 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->done; }),
                   entries_.end());
}

}  // namespace sky
