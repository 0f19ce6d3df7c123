#pragma once
// Multicast event. Subscribing or unsubscribing inside a callback is safe: a handler added
// during a dispatch is first called by the next one, a handler removed is not called again.
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

namespace sky {

using SubscriptionId = std::uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    SubscriptionId subscribe(Handler handler, const void* owner = nullptr) {
        SubscriptionId id = next_id_++;
        handlers_.push_back({id, owner, std::move(handler), true});
        return id;
    }
    void unsubscribe(SubscriptionId id) {
        for (auto& h : handlers_)
            if (h.id == id && h.live) return remove(h);
    }
    // Removes the most recent subscription made with this owner (like `-=` of a method).
    void unsubscribe_owner(const void* owner) {
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
            if (it->owner == owner && it->live) return remove(*it);
    }
    bool has_owner(const void* owner) const {
        for (const auto& h : handlers_)
            if (h.owner == owner && h.live) return true;
        return false;
    }
    std::size_t count() const {
        std::size_t n = 0;
        for (const auto& h : handlers_) n += h.live ? 1 : 0;
        return n;
    }
    void clear() {
        for (auto& h : handlers_) remove(h);
    }

    void emit(Args... args) {
        ++dispatching_;
        std::size_t n = handlers_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (handlers_[i].live) handlers_[i].fn(args...);
        }
        if (--dispatching_ == 0 && holes_) compact();
    }

private:
    struct Entry {
        SubscriptionId id;
        const void* owner;
        Handler fn;
        bool live;
    };
    void remove(Entry& e) {
        e.live = false;
        holes_ = true;
        if (dispatching_ == 0) compact();
    }
    void compact() {
        std::erase_if(handlers_, [](const Entry& e) { return !e.live; });
        holes_ = false;
    }

    // A deque keeps a running handler in place when another subscribes during the dispatch.
    std::deque<Entry> handlers_;
    SubscriptionId next_id_ = 1;
    int dispatching_ = 0;
    bool holes_ = false;
};

}  // namespace sky
