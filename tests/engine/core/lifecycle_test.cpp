// Component lifecycle: hook order, changes made from inside hooks, hiding and showing, and the
// deferred destroy with the references that watch it.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/reflect/type_builder.h"
#include "tests/support/engine_fixture.h"

namespace sky::lifecycle_test {

using test::CallLog;
using test::index_of;
using test::lines_starting;

// Records every hook as "<label>:<hook>" and then runs the action set for that hook, if any.
class LifecycleProbe : public Component {
    SKY_COMPONENT(LifecycleProbe)
public:
    using Action = std::function<void(LifecycleProbe&)>;
    // Shared by every probe and dereferenced without a null check in record, so a test fixture has
    // to set it before a probe can wake and keep the target alive while hooks can still run.
    static CallLog* log;
    static std::string next_label;  // taken by the next probe made, so its awake is labelled too

    // Takes the pending label and leaves it empty, so a probe made afterwards without one falls
    // back to its object's name.
    LifecycleProbe() : label(std::exchange(next_label, {})) {}

    std::string label;
    // std::less<> lets record look up a string_view without building a std::string for each call.
    std::map<std::string, Action, std::less<>> actions;

    void awake() override { record("awake"); }
    void on_enable() override { record("on_enable"); }
    void start() override { record("start"); }
    void fixed_update() override { record("fixed_update"); }
    void update() override { record("update"); }
    void late_update() override { record("late_update"); }
    void on_disable() override { record("on_disable"); }
    void on_destroy() override { record("on_destroy"); }

    // Runs action the next time hook is called, then forgets it.
    void once(const std::string& hook, Action action) {
        // The entry is erased before the action runs, so a hook raised again from within the
        // action does not repeat it. Erasing destroys the stored wrapper, which is why this
        // depends on record calling a copy: hook and action live in that copy.
        actions[hook] = [hook, action](LifecycleProbe& self) {
            self.actions.erase(hook);
            action(self);
        };
    }

private:
    // The line is logged ahead of the action, so whatever the action sets off appears after it: a
    // maker's "Maker:update" is followed by "New:awake".
    void record(std::string_view hook) {
        log->push_back((label.empty() ? game_object().name() : label) + ":" + std::string(hook));
        if (auto it = actions.find(hook); it != actions.end()) {
            Action action = it->second;  // the action may erase itself
            action(*this);
        }
    }
};
CallLog* LifecycleProbe::log = nullptr;
std::string LifecycleProbe::next_label;
SKY_REGISTER_COMPONENT(LifecycleProbe)

class LifecycleTest : public test::EngineFixture {
protected:
    LifecycleTest() { LifecycleProbe::log = &log; }
    ~LifecycleTest() override {
        // Teardown calls land here too; keep them out of freed memory.
        engine.clear_scene();
        // Cleared only after the scene is gone, since the hooks run by that teardown still write
        // through it.
        LifecycleProbe::log = nullptr;
    }

    // The label is parked in the static before add_component, because awake and on_enable can run
    // inside that call, too early for a label set on the returned probe.
    LifecycleProbe& probe(GameObject& o, std::string label = {}) {
        LifecycleProbe::next_label = std::move(label);
        return o.add_component<LifecycleProbe>();
    }
    // One frame of exactly one fixed step.
    void frame() { engine.frame(Clock::fixed_step); }
    // The lines of one probe with the label stripped.
    CallLog calls_of(std::string_view who) const {
        // The colon is part of the prefix, so asking for "A" does not pick up "Adder:update";
        // "A:update" comes back as "update".
        CallLog out;
        for (const auto& line : lines_starting(log, std::string(who) + ":")) out.push_back(line.substr(who.size() + 1));
        return out;
    }

    CallLog log;
};

TEST_F(LifecycleTest, HooksRunInOrderOverALife) {
    GameObject& a = engine.create_object("A");
    probe(a);
    // Both lines are there before a frame has run: adding to an active object wakes and enables
    // the probe within the call, while start waits for the frame.
    EXPECT_EQ(log, (CallLog{"A:awake", "A:on_enable"}));

    log.clear();
    frame();
    EXPECT_EQ(log, (CallLog{"A:start", "A:fixed_update", "A:update", "A:late_update"}));

    log.clear();
    frame();
    EXPECT_EQ(log, (CallLog{"A:fixed_update", "A:update", "A:late_update"}));

    // The object lives out the frame in which it is destroyed.
    log.clear();
    engine.destroy(a);
    EXPECT_TRUE(log.empty());
    frame();
    // The teardown hooks come after late_update, and on_disable goes before on_destroy because the
    // probe was still enabled.
    EXPECT_EQ(log, (CallLog{"A:fixed_update", "A:update", "A:late_update", "A:on_disable", "A:on_destroy"}));
}

TEST_F(LifecycleTest, StartRunsOnceAheadOfAFramesSeveralFixedSteps) {
    GameObject& a = engine.create_object("A");
    probe(a);
    log.clear();
    // Three steps' worth of time in one frame gives three fixed_update calls but a single start,
    // update and late_update.
    engine.frame(3 * Clock::fixed_step);
    EXPECT_EQ(log, (CallLog{"A:start", "A:fixed_update", "A:fixed_update", "A:fixed_update", "A:update",
                            "A:late_update"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveWakesWhenFirstShown) {
    GameObject& a = engine.create_object("A", nullptr, false);
    probe(a);
    GameObject& child = engine.create_object("Child", &a);
    probe(child);
    frame();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child.active_in_hierarchy());

    a.set_active(true);
    // Showing the parent runs through the tree from the top: A gets both its hooks before Child
    // gets its first.
    EXPECT_EQ(log, (CallLog{"A:awake", "A:on_enable", "Child:awake", "Child:on_enable"}));
    log.clear();
    frame();
    EXPECT_EQ(calls_of("A"), (CallLog{"start", "fixed_update", "update", "late_update"}));
    EXPECT_EQ(calls_of("Child"), (CallLog{"start", "fixed_update", "update", "late_update"}));
}

TEST_F(LifecycleTest, HidingAndShowingReachEveryEnabledComponentBeneath) {
    GameObject& root = engine.create_object("Root");
    probe(root, "R1");
    // R2 wakes and is then switched off, so it stays quiet through the hiding and showing of Root;
    // Hidden, hidden by its own flag, has not woken at all.
    probe(root, "R2").set_enabled(false);
    GameObject& child = engine.create_object("Child", &root);
    probe(child);
    GameObject& hidden = engine.create_object("Hidden", &child, false);
    probe(hidden);
    frame();

    log.clear();
    root.set_active(false);
    EXPECT_EQ(log, (CallLog{"R1:on_disable", "Child:on_disable"}));
    EXPECT_FALSE(child.active_in_hierarchy());
    // The child's own flag is untouched, which is what lets it return when Root is shown, while
    // Hidden stays hidden.
    EXPECT_TRUE(child.active_self());

    log.clear();
    frame();
    frame();
    EXPECT_TRUE(log.empty()) << "inactive objects get no step or frame calls";

    root.set_active(true);
    EXPECT_EQ(log, (CallLog{"R1:on_enable", "Child:on_enable"})) << "awake runs only once";

    // The self-hidden object never woke; showing it now runs awake first.
    log.clear();
    hidden.set_active(true);
    EXPECT_EQ(log, (CallLog{"Hidden:awake", "Hidden:on_enable"}));

    log.clear();
    frame();
    EXPECT_EQ(calls_of("R1"), (CallLog{"fixed_update", "update", "late_update"})) << "start runs only once";
    EXPECT_TRUE(calls_of("R2").empty());
    EXPECT_EQ(calls_of("Hidden"), (CallLog{"start", "fixed_update", "update", "late_update"}));
}

TEST_F(LifecycleTest, DisabledComponentWaitsForItsStartUntilEnabled) {
    GameObject& a = engine.create_object("A");
    LifecycleProbe& p = probe(a);
    p.set_enabled(false);
    EXPECT_EQ(log, (CallLog{"A:awake", "A:on_enable", "A:on_disable"}));

    log.clear();
    frame();
    EXPECT_TRUE(log.empty());

    p.set_enabled(true);
    frame();
    // Off and on again after start has run: the pair of hooks repeats, but the second frame goes
    // straight to fixed_update.
    p.set_enabled(false);
    p.set_enabled(true);
    frame();
    EXPECT_EQ(log, (CallLog{"A:on_enable", "A:start", "A:fixed_update", "A:update", "A:late_update", "A:on_disable",
                            "A:on_enable", "A:fixed_update", "A:update", "A:late_update"}));
}

TEST_F(LifecycleTest, HidingItsOwnObjectInAwakeHoldsBackEnableAndStart) {
    GameObject& a = engine.create_object("A", nullptr, false);
    // The object begins inactive so the action can be set before awake fires. Awake then hides the
    // object, and the activation in progress must notice and skip on_enable.
    probe(a).once("awake", [](LifecycleProbe& self) { self.game_object().set_active(false); });
    a.set_active(true);
    frame();
    EXPECT_EQ(log, (CallLog{"A:awake"}));

    log.clear();
    // The second showing resumes where the first broke off: awake is spent, so on_enable comes
    // first.
    a.set_active(true);
    frame();
    EXPECT_EQ(log, (CallLog{"A:on_enable", "A:start", "A:fixed_update", "A:update", "A:late_update"}));
}

// An object made from inside any hook wakes at once and starts before its first step or update.
class CreatedInsideHook : public LifecycleTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CreatedInsideHook, WakesAtOnceAndStartsBeforeItsFirstUpdate) {
    const std::string hook = GetParam();
    GameObject& maker = engine.create_object("Maker", nullptr, false);
    probe(maker).once(hook, [this](LifecycleProbe&) { probe(engine.create_object("New")); });
    maker.set_active(true);
    frame();
    // A second frame is needed because an object made in a late hook such as late_update gets its
    // first update only then.
    frame();

    int made_at = index_of(log, "Maker:" + hook);
    ASSERT_GE(made_at, 0);
    ASSERT_GE(log.size(), static_cast<std::size_t>(made_at + 3));
    EXPECT_EQ(log[made_at + 1], "New:awake");
    EXPECT_EQ(log[made_at + 2], "New:on_enable");

    CallLog calls = calls_of("New");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "start"), 1);
    // The suffix matches fixed_update, update and late_update alike, so start has to precede
    // whichever of them comes first; which one that is depends on the hook that made the object.
    auto first_step = std::find_if(calls.begin(), calls.end(),
                                   [](const std::string& c) { return c.ends_with("update"); });
    ASSERT_NE(first_step, calls.end());
    EXPECT_LT(std::find(calls.begin(), calls.end(), "start"), first_step);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "update"), calls.end());
}

INSTANTIATE_TEST_SUITE_P(Hooks, CreatedInsideHook,
                         ::testing::Values("awake", "on_enable", "start", "fixed_update", "update", "late_update"));

TEST_F(LifecycleTest, ComponentAddedDuringUpdateWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    GameObject& host = engine.create_object("Host");
    probe(host, "Adder").once("update", [this](LifecycleProbe& self) { probe(self.game_object(), "Added"); });
    frame();
    frame();

    int added_at = index_of(log, "Adder:update");
    ASSERT_GE(added_at, 0);
    EXPECT_EQ(log[added_at + 1], "Added:awake");
    EXPECT_EQ(log[added_at + 2], "Added:on_enable");
    CallLog calls = calls_of("Added");
    ASSERT_GE(calls.size(), 3u);
    // Indexes 0 and 1 hold awake and on_enable. Having joined in the middle of an update pass,
    // Added is left out of that pass.
    EXPECT_EQ(calls[2], "start");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "start"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "update"), 1) << "one update, in the second frame";
}

// What B sees in the frame in which A, updating first, changes it.
struct ChangeCase {
    const char* name;
    std::function<void(Engine&, GameObject& b, LifecycleProbe& pb)> change;
    CallLog b_calls_this_frame;
    bool b_exists_after;
};

class ChangeDuringUpdate : public LifecycleTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeDuringUpdate, ReachesLaterComponentsInTheSamePass) {
    const ChangeCase& c = GetParam();
    // Creation order matters here: A updates before B, so the change lands when B's update is
    // still ahead.
    GameObject& a = engine.create_object("A");
    LifecycleProbe& pa = probe(a);
    GameObject& b = engine.create_object("B");
    LifecycleProbe& pb = probe(b);
    GameObject& other = engine.create_object("C");
    probe(other);
    frame();
    Ref<GameObject> b_ref(b);
    Ref<LifecycleProbe> pb_ref(pb);

    log.clear();
    pa.once("update", [&](LifecycleProbe&) { c.change(engine, b, pb); });
    frame();
    EXPECT_EQ(calls_of("B"), c.b_calls_this_frame);
    EXPECT_EQ(calls_of("C"), (CallLog{"fixed_update", "update", "late_update"})) << "the pass goes on";
    EXPECT_EQ(static_cast<bool>(pb_ref), c.b_exists_after);
}

// Hiding or disabling B costs it the update still to come and its late_update. Hiding and showing
// it within the same action costs only that update: late_update comes back. A destroy is deferred,
// so B finishes the frame normally and then gets on_disable and on_destroy.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeDuringUpdate,
    ::testing::Values(
        ChangeCase{"Hide", [](Engine&, GameObject& b, LifecycleProbe&) { b.set_active(false); },
                   {"fixed_update", "on_disable"}, true},
        ChangeCase{"Disable", [](Engine&, GameObject&, LifecycleProbe& pb) { pb.set_enabled(false); },
                   {"fixed_update", "on_disable"}, true},
        ChangeCase{"HideAndShow",
                   [](Engine&, GameObject& b, LifecycleProbe&) {
                       b.set_active(false);
                       b.set_active(true);
                   },
                   {"fixed_update", "on_disable", "on_enable", "late_update"}, true},
        ChangeCase{"DestroyObject", [](Engine& e, GameObject& b, LifecycleProbe&) { e.destroy(b); },
                   {"fixed_update", "update", "late_update", "on_disable", "on_destroy"}, false},
        ChangeCase{"DestroyComponent", [](Engine& e, GameObject&, LifecycleProbe& pb) { e.destroy(pb); },
                   {"fixed_update", "update", "late_update", "on_disable", "on_destroy"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, DestroyedObjectStaysReachableUntilTheEndOfTheFrame) {
    GameObject& doomed = engine.create_object("Doomed");
    probe(doomed);
    GameObject& child = engine.create_object("Child", &doomed);
    LifecycleProbe& child_probe = probe(child);
    GameObject& watcher = engine.create_object("Watcher");
    frame();

    struct Seen {
        bool found = false, object_ref = false, child_ref = false, component_ref = false;
    };
    Seen in_late_update;
    Ref<GameObject> doomed_ref(doomed);
    Ref<GameObject> child_ref(child);
    Ref<Component> component_ref(child_probe);
    // Holds the three references by reference, so each call reads their state at that moment: once
    // inside the frame and once after it.
    auto look = [&] {
        return Seen{engine.find("/Doomed/Child") != nullptr, static_cast<bool>(doomed_ref),
                    static_cast<bool>(child_ref), static_cast<bool>(component_ref)};
    };
    LifecycleProbe& watcher_probe = probe(watcher);
    // The destroy is asked for during update and inspected in late_update of the same frame,
    // between the request and the moment it is carried out.
    watcher_probe.once("update", [&](LifecycleProbe&) { engine.destroy(doomed); });
    watcher_probe.once("late_update", [&](LifecycleProbe&) { in_late_update = look(); });
    log.clear();
    frame();

    EXPECT_TRUE(in_late_update.found);
    EXPECT_TRUE(in_late_update.object_ref);
    EXPECT_TRUE(in_late_update.child_ref);
    EXPECT_TRUE(in_late_update.component_ref);
    Seen after = look();
    EXPECT_FALSE(after.found);
    EXPECT_FALSE(after.object_ref);
    EXPECT_FALSE(after.child_ref);
    EXPECT_FALSE(after.component_ref);
    EXPECT_EQ(engine.find("/Doomed"), nullptr);
    // The child was not named in the destroy call; it goes along with its parent and gets its own
    // on_destroy.
    EXPECT_EQ(calls_of("Child").back(), "on_destroy");
    EXPECT_EQ(calls_of("Doomed").back(), "on_destroy");
}

TEST_F(LifecycleTest, DestroysAskedForInsideOnDestroyHappenInTheSameFrame) {
    GameObject& first = engine.create_object("First");
    GameObject& second = engine.create_object("Second");
    probe(second);
    Ref<GameObject> second_ref(second);
    // The request arrives while queued destroys are being carried out, so that work has to go on
    // until requests made along the way are done too. One frame must finish both.
    probe(first).once("on_destroy", [&](LifecycleProbe&) { engine.destroy(second); });
    engine.destroy(first);
    frame();
    EXPECT_FALSE(second_ref);
    EXPECT_EQ(calls_of("Second").back(), "on_destroy");
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObjectAndSiblings) {
    GameObject& a = engine.create_object("A");
    LifecycleProbe& gone = probe(a, "Gone");
    probe(a, "Kept");
    Ref<LifecycleProbe> gone_ref(gone);
    engine.destroy(gone);
    EXPECT_TRUE(gone_ref) << "deferred";
    frame();
    EXPECT_FALSE(gone_ref);
    ASSERT_EQ(a.components().size(), 1u);
    EXPECT_EQ(calls_of("Kept"), (CallLog{"awake", "on_enable", "start", "fixed_update", "update", "late_update"}));
    EXPECT_EQ(calls_of("Gone").back(), "on_destroy");
}

TEST_F(LifecycleTest, NeverWokenComponentsGetNoDestroyCall) {
    GameObject& hidden = engine.create_object("Hidden", nullptr, false);
    probe(hidden);
    // The probe had no awake, so there is no on_disable or on_destroy to pair with it.
    engine.destroy(hidden);
    frame();
    EXPECT_TRUE(log.empty());
}

}  // namespace sky::lifecycle_test
