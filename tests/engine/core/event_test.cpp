// Multicast events: changing the subscriber list from inside a dispatch.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/event.h"

namespace sky {
namespace {

using Calls = std::vector<std::string>;

// A handler drops a later subscriber and itself while it runs. The removals take hold within the
// same emit(1), so second is skipped, while third, further down the list, is still reached.
TEST(Event, HandlerRemovedDuringDispatchIsNotCalledAgain) {
    Event<int> event;
    Calls calls;
    // Declared ahead of the first subscribe because that handler captures it by reference; the
    // real id is filled in below, before the first emit reads it.
    SubscriptionId second = 0;
    SubscriptionId first = event.subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.unsubscribe(second);
        event.unsubscribe(first);
    });
    second = event.subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
    event.subscribe([&](int v) { calls.push_back("third " + std::to_string(v)); });

    event.emit(1);
    event.emit(2);
    EXPECT_EQ(calls, (Calls{"first 1", "third 1", "third 2"}));
    EXPECT_EQ(event.count(), 1u);
}

TEST(Event, HandlerAddedDuringDispatchIsFirstCalledByTheNext) {
    Event<> event;
    Calls calls;
    event.subscribe([&] {
        calls.push_back("old");
        // Enough new handlers to make the list grow while this one runs.
        for (int i = 0; i < 64; ++i) event.subscribe([&calls, i] { calls.push_back("new" + std::to_string(i)); });
    });
    event.emit();
    EXPECT_EQ(calls, (Calls{"old"}));
    // Emptied so the next check counts the second dispatch alone. That dispatch makes old add 64
    // more, yet only 1 + 64 calls are due, because the newest batch has to wait again.
    calls.clear();
    event.emit();
    ASSERT_EQ(calls.size(), 1u + 64u);
    EXPECT_EQ(calls[0], "old");
    EXPECT_EQ(calls[1], "new0");
}

TEST(Event, ClearingDuringDispatchStopsTheRest) {
    Event<> event;
    Calls calls;
    event.subscribe([&] {
        calls.push_back("a");
        event.clear();
    });
    event.subscribe([&] { calls.push_back("b"); });
    event.emit();
    // A second emit proves that the clear was lasting and not just an early end to the first
    // dispatch.
    event.emit();
    EXPECT_EQ(calls, (Calls{"a"}));
    EXPECT_EQ(event.count(), 0u);
}

TEST(Event, NestedDispatchSeesRemovalsMadeByTheOuterOne) {
    Event<int> event;
    Calls calls;
    SubscriptionId last = 0;
    event.subscribe([&](int depth) {
        calls.push_back("outer " + std::to_string(depth));
        // The depth guard ends the recursion after one nested emit. The removal comes first, so
        // the inner dispatch must already skip last, and the outer one must skip it when it
        // resumes.
        if (depth == 0) {
            event.unsubscribe(last);
            event.emit(1);
        }
    });
    last = event.subscribe([&](int depth) { calls.push_back("last " + std::to_string(depth)); });
    event.emit(0);
    EXPECT_EQ(calls, (Calls{"outer 0", "outer 1"}));
}

TEST(Event, UnsubscribeOwnerRemovesTheLatestOfThatOwnerOnly) {
    Event<> event;
    Calls calls;
    // Only the addresses of these two matter, as owner keys; their values are not read.
    int owner_a = 0, owner_b = 0;
    event.subscribe([&] { calls.push_back("a1"); }, &owner_a);
    event.subscribe([&] { calls.push_back("b1"); }, &owner_b);
    event.subscribe([&] { calls.push_back("a2"); }, &owner_a);
    event.subscribe([&] { calls.push_back("anonymous"); });

    event.unsubscribe_owner(&owner_a);
    event.emit();
    EXPECT_EQ(calls, (Calls{"a1", "b1", "anonymous"}));
    EXPECT_TRUE(event.has_owner(&owner_a));

    event.unsubscribe_owner(&owner_a);
    event.unsubscribe_owner(&owner_a);  // none left: nothing happens
    EXPECT_FALSE(event.has_owner(&owner_a));
    EXPECT_TRUE(event.has_owner(&owner_b));
    EXPECT_EQ(event.count(), 2u);
}

TEST(Event, UnsubscribeOwnerDuringDispatchSkipsAHandlerRemovedEarlier) {
    // The latest live subscription goes, even when an older one of that owner was removed in
    // this same dispatch and is still in the list.
    Event<> event;
    Calls calls;
    int owner = 0;
    event.subscribe([&] {
        calls.push_back("remover");
        event.unsubscribe_owner(&owner);
        // Two calls take o3 and then o2, leaving o1. Picking the already removed o3 again would
        // let o2 be called.
        event.unsubscribe_owner(&owner);
    });
    event.subscribe([&] { calls.push_back("o1"); }, &owner);
    event.subscribe([&] { calls.push_back("o2"); }, &owner);
    event.subscribe([&] { calls.push_back("o3"); }, &owner);
    event.emit();
    EXPECT_EQ(calls, (Calls{"remover", "o1"}));
}

}  // namespace
}  // namespace sky
