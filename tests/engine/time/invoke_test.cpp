// Calls scheduled by method name: delays in scaled time, repeats, cancelling, and what happens
// to them when their object is hidden or their component destroyed.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/reflect/type_builder.h"
#include "tests/support/engine_fixture.h"

namespace sky::invoke_test {

using test::CallLog;

// Records "<object>.<method>@<frame>" for each call, then runs the action set for it.
class InvokeProbe : public Component {
    SKY_COMPONENT(InvokeProbe)
public:
    // Static so that probes on different objects write to one list, which keeps the order of calls
    // across objects. It must be set before a method is recorded, as record does not check it.
    static CallLog* log;
    std::function<void(InvokeProbe&)> on_ping, on_pong, on_update;

    void Ping() { record("Ping", on_ping); }
    void Pong() { record("Pong", on_pong); }
    // Registered but takes an argument, which makes it a method that exists and still cannot be
    // scheduled.
    void Take(int) {}
    void update() override {
        if (on_update) on_update(*this);
    }

    // Scheduling goes by these registered names, so a method must be declared here before invoke
    // can find it.
    static void declare(TypeBuilder<InvokeProbe>& t) {
        SKY_METHOD(t, Ping);
        SKY_METHOD(t, Pong);
        SKY_METHOD(t, Take);
    }

private:
    // The call is logged before the action runs, so calls that the action causes come after it in
    // the log. An empty action is skipped.
    void record(const char* method, const std::function<void(InvokeProbe&)>& then) {
        log->push_back(game_object().name() + "." + method + "@" + std::to_string(engine().time().frame_count()));
        if (then) then(*this);
    }
};
CallLog* InvokeProbe::log = nullptr;
SKY_REGISTER_COMPONENT(InvokeProbe)

class InvokeTest : public test::EngineFixture {
protected:
    InvokeTest() { InvokeProbe::log = &log; }
    ~InvokeTest() override {
        // The scene is cleared while the log still exists. The engine belongs to the base class
        // and outlives this class's members, so components left to it would hold a pointer to a
        // destroyed log.
        engine.clear_scene();
        InvokeProbe::log = nullptr;
    }
    InvokeProbe& probe(const std::string& name) { return engine.create_object(name).add_component<InvokeProbe>(); }

    CallLog log;
};

struct DelayCase {
    // Measured in scaled seconds. A delay of 0.25 at double speed lands on frame 8: each frame
    // adds 2/60 s, so seven frames give 0.233 and eight give 0.267.
    float delay;
    float time_scale;
    int frame;  // the first frame, at 60 a second, whose scaled time reaches the delay
};

class InvokeDelay : public InvokeTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(InvokeDelay, FiresOnTheFirstFrameThatReachesTheScaledDelay) {
    const DelayCase& c = GetParam();
    engine.time().set_time_scale(c.time_scale);
    InvokeProbe& p = probe("A");
    p.invoke("Ping", c.delay);
    // Stops one frame short of the due frame, which proves the call is not early.
    step(c.frame - 1);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(p.is_invoking("Ping"));
    // Runs the due frame and two more, so a call that fired twice would show up in the log.
    step(3);
    EXPECT_EQ(log, (CallLog{"A.Ping@" + std::to_string(c.frame)}));
    EXPECT_FALSE(p.is_invoking("Ping"));
    EXPECT_FALSE(p.is_invoking());
}

// Delays like 0.1 are not exact as float; they still land on the frame that reaches them.
INSTANTIATE_TEST_SUITE_P(Delays, InvokeDelay,
                         ::testing::Values(DelayCase{0.5f, 1, 30}, DelayCase{1.0f, 1, 60}, DelayCase{0.5f, 0.5f, 60},
                                           DelayCase{0.25f, 2, 8}, DelayCase{0.1f, 1, 6}, DelayCase{0.3f, 1, 18},
                                           DelayCase{0.7f, 1, 42}, DelayCase{2.2f, 1, 132}));

TEST_F(InvokeTest, StandsStillAtTimeScaleZero) {
    InvokeProbe& p = probe("A");
    p.invoke("Ping", 0.5f);
    step(10);
    engine.time().set_time_scale(0);
    step(120);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(p.is_invoking("Ping"));
    engine.time().set_time_scale(1);
    // Ten frames ran before the pause and 20 after it, which makes the 30 needed for 0.5 s. The
    // 120 paused frames still count in the frame number, giving 10 + 120 + 20 = 150.
    step(20);
    EXPECT_EQ(log, (CallLog{"A.Ping@150"}));
}

TEST_F(InvokeTest, KeepsFiringWhileTheObjectIsHiddenOrTheComponentDisabled) {
    InvokeProbe& hidden = probe("Hidden");
    InvokeProbe& disabled = probe("Disabled");
    hidden.invoke_repeating("Ping", 0.5f, 0.5f);
    disabled.invoke("Ping", 0.5f);
    step(1);
    // Hidden and disabled only after the calls were scheduled and one frame has passed, so what is
    // tested is the firing, not the scheduling.
    hidden.game_object().set_active(false);
    disabled.set_enabled(false);
    step(60);
    // Both are due at frame 30 and run in the order they were scheduled; the repeat comes round
    // again at 60.
    EXPECT_EQ(log, (CallLog{"Hidden.Ping@30", "Disabled.Ping@30", "Hidden.Ping@60"}));
}

TEST_F(InvokeTest, DroppedWhenTheComponentOrItsObjectIsDestroyed) {
    InvokeProbe& own = probe("Own");
    InvokeProbe& with_object = probe("WithObject");
    own.invoke("Ping", 0.5f);
    own.invoke_repeating("Pong", 0.1f, 0.1f);
    with_object.invoke("Ping", 0.5f);
    // Nine frames let Pong fire at frame 6 and stop before its next turn at 12, so the repeat is
    // waiting in the queue when its component goes.
    step(9);
    engine.destroy(own);
    engine.destroy(with_object.game_object());
    step(60);
    EXPECT_EQ(log, (CallLog{"Own.Pong@6"}));
    // The entries must be gone from the queue, not merely skipped when they fall due.
    EXPECT_EQ(engine.scheduler().pending_count(), 0u);
}

TEST_F(InvokeTest, CancelByNameStopsEveryPendingCallOfThatNameOnThatComponentOnly) {
    InvokeProbe& a = probe("A");
    InvokeProbe& b = probe("B");
    // Two single calls and a repeat share the name, so cancelling has to go through all of them
    // and not stop at the first match.
    a.invoke("Ping", 0.2f);
    a.invoke("Ping", 0.4f);
    a.invoke_repeating("Ping", 0.1f, 0.1f);
    a.invoke("Pong", 0.5f);
    b.invoke("Ping", 0.5f);

    a.cancel_invoke("Ping");
    EXPECT_FALSE(a.is_invoking("Ping"));
    EXPECT_TRUE(a.is_invoking("Pong"));
    EXPECT_TRUE(a.is_invoking());
    EXPECT_TRUE(b.is_invoking("Ping"));
    // Long enough for the cancelled calls, due at frames 6, 12 and 24, to have fired if any were
    // left.
    step(40);
    EXPECT_EQ(log, (CallLog{"A.Pong@30", "B.Ping@30"}));

    // Without a name: everything on that component.
    log.clear();
    a.invoke("Ping", 0.1f);
    a.invoke("Pong", 0.1f);
    b.invoke("Pong", 0.1f);
    a.cancel_invoke();
    EXPECT_FALSE(a.is_invoking());
    step(10);
    // The second round starts after frame 40, and 0.1 s is six frames, hence 46.
    EXPECT_EQ(log, (CallLog{"B.Pong@46"}));
}

TEST_F(InvokeTest, EqualDueTimesRunInTheOrderScheduled) {
    InvokeProbe& a = probe("A");
    InvokeProbe& b = probe("B");
    // The order mixes components and methods on purpose, so running calls grouped by component or
    // sorted by name would give a different log.
    b.invoke("Pong", 0.5f);
    a.invoke("Ping", 0.5f);
    b.invoke("Ping", 0.5f);
    step(30);
    EXPECT_EQ(log, (CallLog{"B.Pong@30", "A.Ping@30", "B.Ping@30"}));
}

TEST_F(InvokeTest, DelayZeroRunsInALaterFrame) {
    InvokeProbe& a = probe("A");
    step(1);
    // From an update, and from inside a call that is itself running: both wait for the next frame.
    a.on_update = [](InvokeProbe& self) {
        self.invoke("Ping", 0);
        // Clears itself so that Ping is scheduled once; otherwise each later frame would add
        // another.
        self.on_update = nullptr;
    };
    a.on_ping = [](InvokeProbe& self) { self.invoke("Pong", 0); };
    step(1);
    // Frame 2 has run the update that scheduled Ping, and Ping must not have run in that same
    // frame.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(a.is_invoking("Ping"));
    step(2);
    // Ping waits from frame 2 to 3, and the Pong it schedules waits from 3 to 4. If a zero delay
    // ran at once, a call that schedules itself could keep a frame from ending.
    EXPECT_EQ(log, (CallLog{"A.Ping@3", "A.Pong@4"}));
}

TEST_F(InvokeTest, RepeatsAtItsRate) {
    InvokeProbe& a = probe("A");
    a.invoke_repeating("Ping", 0.5f, 0.25f);
    step(80);
    // The first call comes after 0.5 s, at frame 30, and the next ones every 0.25 s, or 15 frames.
    // The run stops at 80, before the one due at 90.
    EXPECT_EQ(log, (CallLog{"A.Ping@30", "A.Ping@45", "A.Ping@60", "A.Ping@75"}));
    EXPECT_TRUE(a.is_invoking("Ping"));
}

TEST_F(InvokeTest, CancellingInsideTheCallStopsTheRepeat) {
    InvokeProbe& a = probe("A");
    int calls = 0;
    a.on_ping = [&](InvokeProbe& self) {
        // The repeat is cancelled while its own call is running, so the scheduler must not queue
        // it again afterwards. Left alone, it would fire about 20 times in these 120 frames.
        if (++calls == 3) self.cancel_invoke("Ping");
    };
    a.invoke_repeating("Ping", 0.1f, 0.1f);
    step(120);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(a.is_invoking("Ping"));
}

TEST_F(InvokeTest, CancellingInsideACallReachesCallsMadeThisFrame) {
    InvokeProbe& a = probe("A");
    step(1);
    // Pong, scheduled a frame ahead as float, falls due a hair after this frame's time, so the
    // Ping scheduled by this frame's update comes out of the queue first and waits.
    a.invoke("Pong", 1.0f / 60.0f);
    a.on_update = [](InvokeProbe& self) {
        self.invoke("Ping", 0);
        self.on_update = nullptr;
    };
    bool ping_pending_seen = false;
    a.on_pong = [&](InvokeProbe& self) {
        // Asked before cancelling: a call set aside until the next frame must still count as
        // pending, even though it has left the queue.
        ping_pending_seen = self.is_invoking("Ping");
        self.cancel_invoke("Ping");
    };
    step(5);
    // Ping would have run in frame 3 had the cancel looked only at the queue.
    EXPECT_EQ(log, (CallLog{"A.Pong@2"}));
    EXPECT_TRUE(ping_pending_seen);
    EXPECT_FALSE(a.is_invoking());
}

TEST_F(InvokeTest, UnknownOrUnfitMethodLogsOneLineAndSchedulesNothing) {
    InvokeProbe& a = probe("A");
    // One name that does not exist, one that differs only in case, and one that takes an argument.
    for (const char* name : {"Nope", "ping", "Take"}) {
        LogCapture capture;
        a.invoke(name, 0.1f);
        a.invoke_repeating(name, 0.1f, 1.0f);
        // One line from each of the two calls, so the single and the repeating form both report
        // the problem.
        EXPECT_EQ(capture.lines().size(), 2u) << name;
        EXPECT_TRUE(capture.contains_part(name)) << name;
        EXPECT_FALSE(a.is_invoking(name)) << name;
    }
    EXPECT_FALSE(a.is_invoking());
    step(20);
    EXPECT_TRUE(log.empty());
}

TEST_F(InvokeTest, RepeatRateTooSmallIsRefused) {
    InvokeProbe& a = probe("A");
    LogCapture capture;
    // With a rate of zero the next call would be due as soon as the last one had run.
    a.invoke_repeating("Ping", 0.1f, 0);
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_FALSE(a.is_invoking());
}

TEST_F(InvokeTest, TemplateComponentsCannotBeScheduled) {
    // A detached object is owned by this pointer, not by the scene, so the test decides when it is
    // freed.
    std::unique_ptr<GameObject> tmpl = engine.create_detached("Template");
    auto& p = tmpl->add_component<InvokeProbe>();
    LogCapture capture;
    p.invoke("Ping", 0.1f);
    p.invoke_repeating("Ping", 0.1f, 0.1f);
    EXPECT_EQ(capture.lines().size(), 2u);
    EXPECT_FALSE(p.is_invoking());
    tmpl.reset();  // a call left queued would now point at freed memory
    // Runs well past the 0.1 s delay, so a call that had been queued would fall due here.
    step(20);
    EXPECT_TRUE(log.empty());
}

}  // namespace sky::invoke_test
