#pragma once
// Calls scheduled by method name on a component: once after a delay or repeating. They count
// scaled time, keep waiting while their object is hidden, run in a later frame than the one
// that scheduled them, and are dropped when the component is destroyed.
#include <cstdint>
#include <string_view>
#include <vector>

namespace sky {

class Component;
struct MethodInfo;

class Scheduler {
public:
    Scheduler();
    // rate < 0 schedules once.
    void schedule(Component& target, std::string_view method, double now, std::int64_t frame, float delay,
                  float rate = -1.0f);
    void cancel(Component& target, std::string_view method);
    void cancel_all(Component& target);
    bool pending(const Component& target, std::string_view method) const;
    void fire_due(double now, std::int64_t frame);
    std::size_t pending_count() const;

private:
    struct Entry {
        double due;
        std::uint64_t seq;
        Component* target;
        const MethodInfo* method;
        float rate;
        std::int64_t frame;
        bool cancelled;
    };
    void push(const Entry& e);
    Entry pop();

    std::vector<Entry> heap_;
    std::vector<Entry> held_back_;
    std::uint64_t next_seq_ = 0;
    std::size_t cancelled_in_heap_ = 0;
};

}  // namespace sky
