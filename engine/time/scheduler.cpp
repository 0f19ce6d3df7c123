#include "engine/time/scheduler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/type_info.h"

namespace sky {
namespace {

// Earliest due first; equal times in the order they were scheduled.
bool later(const auto& a, const auto& b) {
    if (a.due != b.due) return a.due > b.due;
    return a.seq > b.seq;
}

// Delays arrive as float, good to about one part in 10^7 (0.1f is 0.1000000015 s): a due time
// that close to the frame's time counts as reached, or the call would slip a whole frame.
bool reached(double due, double now) { return due <= now + 1e-9 + 1e-7 * std::fabs(due); }

}  // namespace

Scheduler::Scheduler() {
    heap_.reserve(256);
    held_back_.reserve(64);
}

void Scheduler::push(const Entry& e) {
    heap_.push_back(e);
    std::push_heap(heap_.begin(), heap_.end(), [](const Entry& a, const Entry& b) { return later(a, b); });
}

Scheduler::Entry Scheduler::pop() {
    std::pop_heap(heap_.begin(), heap_.end(), [](const Entry& a, const Entry& b) { return later(a, b); });
    Entry e = heap_.back();
    heap_.pop_back();
    return e;
}

void Scheduler::schedule(Component& target, std::string_view method, double now, std::int64_t frame, float delay,
                         float rate) {
    if (!target.game_object().in_scene()) {
        // A template gets no engine calls, and its destruction would leave the call dangling.
        Log::error("cannot invoke " + target.type().name + "." + std::string(method) + " on '" +
                   target.game_object().name() + "': it is part of a template");
        return;
    }
    const MethodInfo* info = target.type().method(method, ArgKind::None);
    if (!info) {
        Log::error("Trying to Invoke method: " + target.type().name + "." + std::string(method) +
                   " couldn't be called.");
        return;
    }
    if (rate >= 0.0f && rate < 0.00001f) {
        Log::error("InvokeRepeating: repeat rate of " + target.type().name + "." + std::string(method) +
                   " must be above 0.00001");
        return;
    }
    if (!(delay >= 0.0f)) delay = 0.0f;  // negative or NaN: as soon as possible
    push({now + delay, next_seq_++, &target, info, rate, frame, false});
    ++target.pending_invokes_;
}

void Scheduler::cancel(Component& target, std::string_view method) {
    if (target.pending_invokes_ == 0) return;
    for (Entry& e : heap_) {
        if (!e.cancelled && e.target == &target && e.method->name == method) {
            e.cancelled = true;
            ++cancelled_in_heap_;
            --target.pending_invokes_;
        }
    }
    // Calls held back by a running fire_due are out of the heap for the moment.
    std::erase_if(held_back_, [&](const Entry& e) {
        if (e.target != &target || e.method->name != method) return false;
        --target.pending_invokes_;
        return true;
    });
}

void Scheduler::cancel_all(Component& target) {
    if (target.pending_invokes_ == 0) return;
    for (Entry& e : heap_) {
        if (!e.cancelled && e.target == &target) {
            e.cancelled = true;
            ++cancelled_in_heap_;
        }
    }
    std::erase_if(held_back_, [&](const Entry& e) { return e.target == &target; });
    target.pending_invokes_ = 0;
}

bool Scheduler::pending(const Component& target, std::string_view method) const {
    if (target.pending_invokes_ == 0) return false;
    auto is_match = [&](const Entry& e) { return !e.cancelled && e.target == &target && e.method->name == method; };
    return std::any_of(heap_.begin(), heap_.end(), is_match) ||
           std::any_of(held_back_.begin(), held_back_.end(), is_match);
}

std::size_t Scheduler::pending_count() const { return heap_.size() + held_back_.size() - cancelled_in_heap_; }

void Scheduler::fire_due(double now, std::int64_t frame) {
    while (!heap_.empty() && reached(heap_.front().due, now)) {
        Entry e = pop();
        if (e.cancelled) {
            --cancelled_in_heap_;
            continue;
        }
        if (e.frame >= frame) {
            held_back_.push_back(e);  // scheduled during this frame: runs in a later one
            continue;
        }
        Component& target = *e.target;
        --target.pending_invokes_;
        if (e.rate >= 0.0f) {
            // The next repeat is queued before the call, so cancelling inside the call stops it.
            push({e.due + e.rate, next_seq_++, e.target, e.method, e.rate, frame, false});
            ++target.pending_invokes_;
        }
        e.method->call(target, MethodArg{});
    }
    for (const Entry& e : held_back_) push(e);
    held_back_.clear();
}

}  // namespace sky
