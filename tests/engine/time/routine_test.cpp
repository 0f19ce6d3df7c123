// Timed routines: where in the frame each wait resumes, scaled time, and the ways a routine
// stops (object hidden or destroyed, component destroyed, stop calls, stopping itself).
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/reflect/type_builder.h"
#include "engine/time/routine.h"
#include "tests/support/engine_fixture.h"

namespace sky::routine_test {

using test::CallLog;
using test::index_of;

// Notes "<what>@<frame>" for its frame updates and for its routines.
class RoutineProbe : public Component {
    SKY_COMPONENT(RoutineProbe)
public:
    // Static because the engine builds the components itself, so a test has no constructor to pass
    // its log to. RoutineTest sets it before any probe exists and clears it afterwards.
    static CallLog* log;
    std::function<void(RoutineProbe&)> on_update;

    // The frame number is read when the note is made, so notes taken before the first step end in
    // "@0".
    void note(const std::string& what) {
        log->push_back(what + "@" + std::to_string(engine().time().frame_count()));
    }
    void update() override {
        note("update");
        // The action is moved out before it is called, so it runs in one update only, and it may
        // assign a new on_update without destroying the function that is still running.
        if (auto action = std::exchange(on_update, nullptr)) action(*this);
    }
    void late_update() override { note("late_update"); }
};
CallLog* RoutineProbe::log = nullptr;
SKY_REGISTER_COMPONENT(RoutineProbe)

enum class Wait { NextFrame, EndOfFrame, Seconds0, HalfSecond };

// The coroutine keeps only the reference to the probe across its wait, so the probe has to live
// for as long as the routine can still be resumed.
RoutineTask wait_once(RoutineProbe& p, Wait wait) {
    p.note("begin");
    switch (wait) {
        case Wait::NextFrame: co_await NextFrame{}; break;
        case Wait::EndOfFrame: co_await EndOfFrame{}; break;
        case Wait::Seconds0: co_await WaitSeconds{0}; break;
        case Wait::HalfSecond: co_await WaitSeconds{0.5f}; break;
    }
    p.note("resumed");
}

RoutineTask wait_seconds(RoutineProbe& p, float seconds) {
    p.note("begin");
    co_await WaitSeconds{seconds};
    p.note("resumed");
}

// Has no end of its own: it notes one tick per frame until something stops it, so the number of
// ticks tells how many frames it survived.
RoutineTask tick_forever(RoutineProbe& p) {
    for (;;) {
        co_await NextFrame{};
        p.note("tick");
    }
}

class RoutineTest : public test::EngineFixture {
protected:
    RoutineTest() { RoutineProbe::log = &log; }
    // The log member dies before the base fixture that owns the engine. Clearing the scene here,
    // while the log still exists, leaves no probe behind that could write to it.
    ~RoutineTest() override {
        engine.clear_scene();
        RoutineProbe::log = nullptr;
    }
    RoutineProbe& probe(const std::string& name = "A", GameObject* parent = nullptr) {
        return engine.create_object(name, parent).add_component<RoutineProbe>();
    }
    // The "@" closes the prefix, so asking for "outer" does not also return "outer again@1".
    CallLog notes_of(const std::string& what) const { return test::lines_starting(log, what + "@"); }

    CallLog log;
};

// No frame is stepped here, so "begin@0" can only come from inside start_routine itself; the
// routine is then parked in its wait and counted as running.
TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
    RoutineProbe& p = probe();
    RoutineHandle h = p.start_routine(wait_seconds(p, 1));
    EXPECT_EQ(log, (CallLog{"begin@0"}));
    EXPECT_TRUE(h);
    EXPECT_TRUE(engine.routines().running(h));
    EXPECT_EQ(engine.routines().count(), 1u);
}

struct WaitCase {
    const char* name;
    Wait wait;
    int frame;               // frame it resumes in, when started by the update of frame 1
    bool after_late_update;  // at the end of the frame rather than after the updates
};

class WaitPlacement : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitPlacement, ResumesAtItsPlaceInTheFrame) {
    const WaitCase& c = GetParam();
    RoutineProbe& p = probe();
    // Started from an update rather than from the test body, so the wait begins in the middle of
    // frame 1. That is what lets EndOfFrame still resume in frame 1 while NextFrame has to go to
    // frame 2.
    p.on_update = [&](RoutineProbe& self) { self.start_routine(wait_once(self, c.wait)); };
    // Long enough for the slowest case: half a second is 30 frames at 60 a second, so a wait begun
    // in frame 1 ends in frame 31.
    step(40);

    EXPECT_EQ(notes_of("begin"), (CallLog{"begin@1"}));
    const std::string at = "@" + std::to_string(c.frame);
    ASSERT_EQ(notes_of("resumed"), (CallLog{"resumed" + at}));
    // Positions in the log stand for order within the frame. NextFrame should give update@2,
    // resumed@2, late_update@2, and EndOfFrame should give update@1, begin@1, late_update@1,
    // resumed@1.
    int resumed = index_of(log, "resumed" + at);
    int update = index_of(log, "update" + at);
    int late = index_of(log, "late_update" + at);
    if (c.after_late_update) {
        EXPECT_GT(resumed, late);
    } else {
        EXPECT_GT(resumed, update);
        EXPECT_LT(resumed, late);
    }
    EXPECT_EQ(engine.routines().count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitPlacement,
                         ::testing::Values(WaitCase{"NextFrame", Wait::NextFrame, 2, false},
                                           WaitCase{"EndOfFrame", Wait::EndOfFrame, 1, true},
                                           WaitCase{"ZeroSeconds", Wait::Seconds0, 2, false},
                                           WaitCase{"HalfSecond", Wait::HalfSecond, 31, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, WaitSecondsCountsScaledTime) {
    struct Case {
        float seconds, time_scale;
        int frame;
    };
    // Frames needed are seconds * 60 / scale: 0.5 s at scale 0.5 takes 60, at scale 2 it takes 15.
    // 0.1 and 0.3 have no exact float value, so those cases also pin that rounding does not cost
    // an extra frame.
    for (Case c : {Case{0.5f, 0.5f, 60}, Case{0.5f, 2, 15}, Case{0.1f, 1, 6}, Case{0.3f, 1, 18}}) {
        log.clear();
        engine.time().set_time_scale(c.time_scale);
        RoutineProbe& p = probe();
        // The engine keeps counting from case to case, so the expected frame is relative. The
        // second case starts at frame 66, after 65 + 1 steps, and resumes at 81.
        std::int64_t start = engine.time().frame_count();
        p.start_routine(wait_seconds(p, c.seconds));
        // The five spare frames would show a second resume, or one that came late.
        step(c.frame + 5);
        EXPECT_EQ(notes_of("resumed"), (CallLog{"resumed@" + std::to_string(start + c.frame)}))
            << c.seconds << " s at scale " << c.time_scale;
        engine.destroy(p.game_object());
        step(1);
    }
}

TEST_F(RoutineTest, WaitSecondsStandsStillAtTimeScaleZero) {
    RoutineProbe& p = probe();
    p.start_routine(wait_seconds(p, 0.1f));
    // The scale changes after the wait has begun, so this also shows that the wait follows the
    // current scale instead of fixing its end time at the start. 100 frames add nothing, then 6
    // frames make up the 0.1 s, hence frame 106.
    engine.time().set_time_scale(0);
    step(100);
    EXPECT_TRUE(notes_of("resumed").empty());
    engine.time().set_time_scale(1);
    step(6);
    EXPECT_EQ(notes_of("resumed"), (CallLog{"resumed@106"}));
}

TEST_F(RoutineTest, WaitUntilIsCheckedOnceAFrameAfterTheUpdates) {
    RoutineProbe& p = probe();
    bool open = false;
    int checks = 0;
    // The flag and counter are parameters, not captures: captures live in the lambda object, while
    // parameters are kept in the coroutine's own frame across the wait. The references point at
    // locals of the test, which outlive the routine.
    auto gate = [](RoutineProbe& self, bool& is_open, int& count) -> RoutineTask {
        co_await WaitUntil{[&] {
            ++count;
            return is_open;
        }};
        self.note("through");
    };
    p.start_routine(gate(p, open, checks));
    step(5);
    EXPECT_EQ(checks, 6) << "once when started, then once a frame";
    // Opens the gate during the update of frame 6. The check comes after the updates, so the
    // routine gets through in that same frame and not in frame 7.
    p.on_update = [&](RoutineProbe&) { open = true; };
    step(3);
    EXPECT_EQ(notes_of("through"), (CallLog{"through@6"}));

    // Already true: no wait at all.
    log.clear();
    p.start_routine(gate(p, open, checks));
    EXPECT_EQ(log, (CallLog{"through@8"}));
}

// A wait begun while the end-of-frame routines are being resumed must go to the next frame. If it
// were picked up in the same pass, all three notes would carry frame 1.
TEST_F(RoutineTest, EndOfFrameWaitsInALoopResumeOncePerFrame) {
    RoutineProbe& p = probe();
    auto thrice = [](RoutineProbe& self) -> RoutineTask {
        for (int i = 0; i < 3; ++i) {
            co_await EndOfFrame{};
            self.note("end");
        }
    };
    p.start_routine(thrice(p));
    step(5);
    EXPECT_EQ(notes_of("end"), (CallLog{"end@1", "end@2", "end@3"}));
}

struct StopCase {
    const char* name;
    std::function<void(Engine&, RoutineProbe&, RoutineHandle)> stop;
    std::function<void(Engine&, RoutineProbe&)> undo;  // showing it again must not bring it back
    std::size_t ticks_after;  // a destroyed object lives out its frame, routines included
};

class RoutineStops : public RoutineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStops, AndStaysStopped) {
    const StopCase& c = GetParam();
    GameObject& parent = engine.create_object("Parent");
    // The probe sits under a parent so that the same setup also serves the cases that hide or
    // destroy it from above.
    RoutineProbe& p = probe("A", &parent);
    RoutineHandle h = p.start_routine(tick_forever(p));
    step(2);
    ASSERT_EQ(notes_of("tick").size(), 2u);

    log.clear();
    c.stop(engine, p, h);
    step(1);
    // Only the hiding cases have an undo. After the destroying cases p refers to a component that
    // is gone by now, so it must not be used from here on; the handle can still be asked about.
    if (c.undo) c.undo(engine, p);
    step(3);
    EXPECT_EQ(notes_of("tick").size(), c.ticks_after);
    EXPECT_FALSE(engine.routines().running(h));
    EXPECT_EQ(engine.routines().count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RoutineStops,
    ::testing::Values(
        StopCase{"HideObject", [](Engine&, RoutineProbe& p, RoutineHandle) { p.game_object().set_active(false); },
                 [](Engine&, RoutineProbe& p) { p.game_object().set_active(true); }, 0},
        StopCase{"HideParent",
                 [](Engine&, RoutineProbe& p, RoutineHandle) { p.game_object().parent()->set_active(false); },
                 [](Engine&, RoutineProbe& p) { p.game_object().parent()->set_active(true); }, 0},
        StopCase{"DestroyObject", [](Engine& e, RoutineProbe& p, RoutineHandle) { e.destroy(p.game_object()); },
                 nullptr, 1},
        StopCase{"DestroyParent",
                 [](Engine& e, RoutineProbe& p, RoutineHandle) { e.destroy(p.game_object().parent()); }, nullptr, 1},
        StopCase{"DestroyComponent", [](Engine& e, RoutineProbe& p, RoutineHandle) { e.destroy(p); }, nullptr, 1},
        StopCase{"StopRoutine", [](Engine&, RoutineProbe& p, RoutineHandle h) { p.stop_routine(h); }, nullptr, 0},
        StopCase{"StopAllRoutines", [](Engine&, RoutineProbe& p, RoutineHandle) { p.stop_all_routines(); },
                 nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, KeepsRunningWhileOnlyTheComponentIsDisabled) {
    RoutineProbe& p = probe();
    p.start_routine(tick_forever(p));
    // Disabling the component stops its updates but not its routines, unlike hiding the object:
    // three frames still give three ticks.
    p.set_enabled(false);
    step(3);
    EXPECT_EQ(notes_of("tick").size(), 3u);
}

TEST_F(RoutineTest, RoutineHidingItsOwnObjectRunsToItsNextWaitAndNoFurther) {
    RoutineProbe& p = probe();
    // The object is hidden while its routine is executing, so the coroutine cannot be torn down on
    // the spot. It gets as far as "after" and is dropped at the wait. Frames 1 and 2 pass hidden
    // and leave no notes.
    auto hide_self = [](RoutineProbe& self) -> RoutineTask {
        self.note("before");
        self.game_object().set_active(false);
        self.note("after");
        co_await NextFrame{};
        self.note("never");
    };
    p.start_routine(hide_self(p));
    step(2);
    p.game_object().set_active(true);
    step(2);
    EXPECT_EQ(log, (CallLog{"before@0", "after@0", "update@3", "late_update@3", "update@4", "late_update@4"}));
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, RoutineStoppingItselfRunsToItsNextWait) {
    RoutineProbe& p = probe();
    RoutineHandle self_handle;
    // The handle comes by reference because the routine starts running before start_routine has
    // returned it. The first wait puts off its use until frame 1, when self_handle has been
    // assigned.
    auto stop_self = [](RoutineProbe& self, RoutineHandle& h) -> RoutineTask {
        co_await NextFrame{};
        self.stop_routine(h);
        self.note("after stop");
        co_await NextFrame{};
        self.note("never");
    };
    self_handle = p.start_routine(stop_self(p, self_handle));
    step(4);
    EXPECT_EQ(notes_of("after stop"), (CallLog{"after stop@1"}));
    EXPECT_TRUE(notes_of("never").empty());
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, RoutineStartedFromARoutineRunsAtOnce) {
    RoutineProbe& p = probe();
    auto outer = [](RoutineProbe& self) -> RoutineTask {
        co_await NextFrame{};
        self.note("outer");
        // The inner routine runs up to its own wait inside this call, so its "begin" lands between
        // the two outer notes. Its zero-second wait begins in frame 1 and ends in frame 2, not in
        // the same pass.
        self.start_routine(wait_seconds(self, 0));
        self.note("outer again");
    };
    p.start_routine(outer(p));
    step(3);
    int outer_at = index_of(log, "outer@1");
    // Checked with an assert because the position is used as an index just below.
    ASSERT_GE(outer_at, 0);
    EXPECT_EQ(log[outer_at + 1], "begin@1");
    EXPECT_EQ(log[outer_at + 2], "outer again@1");
    EXPECT_EQ(notes_of("resumed"), (CallLog{"resumed@2"}));
}

TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefused) {
    GameObject& hidden = engine.create_object("Hidden", nullptr, false);
    auto& p = hidden.add_component<RoutineProbe>();
    LogCapture capture;
    // The call to wait_seconds already creates the coroutine, but its body does not start until
    // start_routine accepts it. A refusal gives an empty handle and one log line.
    RoutineHandle h = p.start_routine(wait_seconds(p, 0));
    EXPECT_FALSE(h);
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(log.empty()) << "the routine body never ran";
    EXPECT_EQ(engine.routines().count(), 0u);
}

}  // namespace sky::routine_test
