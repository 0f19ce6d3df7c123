// Rope cargo through real contacts: the hook takes one piece of cargo and ignores the rest, lets
// it fall, takes it again; a cargo hanging under a flying helicopter; and the controller's side:
// the rope copy of a cargo mission, its straightening, the drop button, and its removal.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/line_renderer.h"
#include "missions/attachment.h"
#include "missions/rope_controller_realistic.h"
#include "tests/game/game_fixture.h"
#include "engine/physics/collision.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

using missions::Attachment;
using missions::RopeControllerRealistic;

// False as soon as one component is NaN or infinite, which is how a physics simulation that has
// blown up shows itself.
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The hook as cargo ropes carry it: kinematic (the rope puts it where it goes), a ball, Attachment.
GameObject& make_hook(Engine& engine, const std::string& name, GameObject* parent = nullptr) {
    // With a null parent the hook stands on its own, as the contact tests use it; the rope
    // template passes itself as the parent.
    GameObject& hook = engine.create_object(name, parent);
    auto& body = hook.add_component<Rigidbody>();
    body.set_is_kinematic(true);
    body.set_use_gravity(false);
    hook.add_component<SphereCollider>().set_radius(0.5f);
    hook.add_component<Attachment>();
    return hook;
}

// A 1 m crate; cargo when tagged "PickUp".
Rigidbody& make_crate(Engine& engine, const std::string& name, const Vec3& at, const char* tag = "PickUp",
                      bool gravity = true, float mass = 20) {
    GameObject& crate = engine.create_object(name);
    // A null tag leaves the object untagged, which makes it something the hook must ignore.
    if (tag) crate.set_tag(tag);
    crate.transform().set_position(at);
    // The box keeps its default size of 1 m, so a crate whose centre is at y = 0.5 stands on a
    // surface at y = 0.
    crate.add_component<BoxCollider>();
    auto& body = crate.add_component<Rigidbody>();
    body.set_mass(mass);
    body.set_use_gravity(gravity);
    return body;
}

// A rope template as cargo missions carry it: the spring rope with its line, the top point
// first and the hook as child 4.
GameObject& rope_template(Engine& engine, std::vector<std::unique_ptr<GameObject>>& keep) {
    // Detached, so the template is not part of the scene; ropes in use are copies of it. `keep`
    // owns it and must outlive the returned reference.
    auto t = engine.create_detached("Rope");
    t->add_component<LineRenderer>();
    auto& rope = t->add_component<RopeControllerRealistic>();
    GameObject& top = engine.create_object("Top", t.get());
    // These three fillers take child places 1 to 3 after Top at 0, which makes the hook child 4,
    // where the tests look for it.
    for (const char* part : {"Pulley", "CheekL", "CheekR"}) engine.create_object(part, t.get());
    GameObject& hook = make_hook(engine, "Hook", t.get());
    hook.get_component<Rigidbody>()->set_mass(2);
    rope.whatTheRopeIsConnectedTo = &top;
    rope.whatIsHangingFromTheRope = &hook;
    // Taken before the move because t is null afterwards; the object itself stays at the same
    // address.
    GameObject& ref = *t;
    keep.push_back(std::move(t));
    return ref;
}

class HookContacts : public EngineFixture {
protected:
    HookContacts() {
        // Console logging is a global setting, so the destructor turns it on again for later
        // tests.
        Log::set_console(false);
        GameObject& ground = engine.create_object("Ground");
        ground.set_tag("Ground");
        // The slab is 1 m thick, so its top lies at y = 0.
        ground.transform().set_position({0, -0.5f, 0});
        ground.add_component<BoxCollider>().set_size({200, 1, 200});
        hook = &make_hook(engine, "Hook");
        hook->transform().set_position({0, 6, 0});
        attachment = hook->get_component<Attachment>();
    }
    ~HookContacts() override { Log::set_console(true); }

    // A kinematic helicopter 10 m up with a cargo rope under it (the rope brings its own hook),
    // lowered at 1 m/s until the hook catches `crate`; a null heli when it never does.
    struct RopeRig {
        GameObject* heli = nullptr;
        GameObject* hook = nullptr;
        Attachment* attachment = nullptr;
        RopeControllerRealistic* sim = nullptr;
    };
    RopeRig lower_rope_onto(Rigidbody& crate) {
        GameObject& rope_source = rope_template(engine, keep);
        engine.destroy(hook);
        GameObject& heli = engine.create_object("Heli");
        heli.add_component<Rigidbody>().set_is_kinematic(true);
        heli.add_component<BoxCollider>().set_size({2, 2, 4});
        heli.transform().set_position({0, 10, 0});
        GameObject& rope = engine.instantiate(rope_source, &heli);
        rope.transform().set_local_position({0, -1, 0});
        RopeRig rig{&heli, rope.child(4), rope.child(4)->get_component<Attachment>(),
                    rope.get_component<RopeControllerRealistic>()};
        for (int i = 0; i < 60; ++i) engine.frame(1.0 / 60);
        for (int i = 0; i < 600 && !rig.attachment->AttachedBody; ++i) {
            heli.transform().translate({0, -1.0f / 60, 0}, true);
            engine.frame(1.0 / 60);
        }
        if (rig.attachment->AttachedBody.get() != &crate.game_object()) rig.heli = nullptr;
        return rig;
    }
    std::vector<std::unique_ptr<GameObject>> keep;

    // Moves the hook toward `to` at `speed` m/s, a fixed step a frame, until it is there or
    // `until` says stop. False when it never said stop.
    bool move_hook(const Vec3& to, float speed = 3, const std::function<bool()>& until = {}) {
        // The limit of 2000 frames is 40 s of simulated time, so a hook that gets nowhere ends the
        // loop instead of hanging the test.
        for (int i = 0; i < 2000; ++i) {
            // Asked before each move, so the hook stops where it made the catch and is not pushed
            // on into the cargo.
            if (until && until()) return true;
            Vec3 at = hook->transform().position();
            Vec3 d = to - at;
            float step = speed * 0.02f;
            // The last stretch is covered in one go: at 3 m/s a step is 0.06 m, and anything
            // shorter would overshoot. It also keeps a zero length out of the division below.
            if (glm::length(d) <= step) {
                hook->transform().set_position(to);
                engine.frame(0.02);
                // Arriving is a success only when no condition was given; otherwise the condition
                // has the last word.
                return until ? until() : true;
            }
            hook->transform().set_position(at + d / glm::length(d) * step);
            engine.frame(0.02);
        }
        return false;
    }
    void seconds(float s) {
        // Fifty frames make a second; the cast drops any part of a frame.
        for (int i = 0; i < static_cast<int>(s * 50); ++i) engine.frame(0.02);
    }
    bool holding() const { return static_cast<bool>(attachment->AttachedBody); }

    GameObject* hook;
    Attachment* attachment;
    LogCapture log;
};

TEST_F(HookContacts, TakesTheFirstCargoItTouchesAndIgnoresOtherCargoAndUntaggedObjects) {
    Rigidbody& first = make_crate(engine, "First", {0, 0.5f, 0});
    // Floating at hook height, off to the side: only the hook can reach them.
    Rigidbody& second = make_crate(engine, "Second", {4, 6, 0}, "PickUp", false);
    Rigidbody& plain = make_crate(engine, "Plain", {-4, 6, 0}, nullptr, false);
    // Lets the crate settle on the ground before the hook comes down.
    seconds(0.5f);

    // The target lies on the ground, below the crate's top, so the hook is bound to touch the
    // crate on its way and stops at the catch.
    ASSERT_TRUE(move_hook({0, 0, 0}, 3, [&] { return holding(); })) << "the hook never took the crate";
    EXPECT_EQ(attachment->AttachedBody.get(), &first.game_object());
    // The joint sits on the cargo and names the hook as its other body, so looking for a
    // HingeJoint on an object shows whether it was taken.
    auto* joint = first.game_object().get_component<HingeJoint>();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->connected_body(), hook->get_component<Rigidbody>());
    EXPECT_TRUE(joint->is_connected());
    // The distance at the moment of the catch; the joint must keep it instead of pulling the crate
    // to the hook's centre.
    const float gap = glm::length(first.position() - hook->transform().position());

    move_hook({0, 6, 0});
    seconds(1);
    EXPECT_GT(first.position().y, 3.5f) << "the crate travels with the hook";
    EXPECT_NEAR(glm::length(first.position() - hook->transform().position()), gap, 0.1f)
        << "held where it touched";

    for (Rigidbody* other : {&second, &plain}) {
        SCOPED_TRACE(other->game_object().name());
        Vec3 was = other->position();
        // Aims at a point inside the floating crate, so the hook has to push it. Its movement
        // proves a contact took place, without which the missing joint would prove nothing.
        move_hook(was + Vec3(0, 0.2f, 0));
        EXPECT_GT(glm::length(other->position() - was), 0.05f) << "the hook really touched it";
        EXPECT_EQ(other->game_object().get_component<HingeJoint>(), nullptr);
        EXPECT_EQ(attachment->AttachedBody.get(), &first.game_object());
        move_hook({0, 6, 0});
    }
    // The hook touched two more objects while loaded, and the first crate must not have gained a
    // second joint from it.
    EXPECT_EQ(first.game_object().get_components<HingeJoint>().size(), 1u);
}

TEST_F(HookContacts, DroppedCargoFallsAndTheHookCanTakeItAgain) {
    Rigidbody& crate = make_crate(engine, "SupplyCrate", {0, 0.5f, 0});
    seconds(0.5f);
    ASSERT_TRUE(move_hook({0, 0, 0}, 3, [&] { return holding(); }));
    move_hook({0, 8, 0});
    seconds(1);
    // Measured after a second at the top, so that the drop is judged from where the crate really
    // hangs.
    float lifted = crate.position().y;
    ASSERT_GT(lifted, 5.5f);

    log.clear();
    attachment->RemoveObject();
    EXPECT_FALSE(holding());
    ASSERT_TRUE(log.contains("SupplyCrate"));
    EXPECT_EQ(log.lines().back().level, LogLevel::Debug);
    // At ordinary gravity 0.3 s of free fall is about 0.44 m, enough for the 0.3 m asked for
    // below.
    seconds(0.3f);
    EXPECT_FALSE(holding()) << "still beside the hook when let go, but not taken back";
    EXPECT_EQ(crate.game_object().get_component<HingeJoint>(), nullptr) << "the joint is gone";
    EXPECT_LT(crate.position().y, lifted - 0.3f) << "it falls";
    seconds(2);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.1f) << "down on the ground";

    // The target is worked out from where the crate came to rest, half a metre under its centre,
    // so the hook meets it even if it has rolled aside.
    ASSERT_TRUE(move_hook(crate.position() - Vec3(0, 0.5f, 0), 3, [&] { return holding(); }));
    EXPECT_EQ(attachment->AttachedBody.get(), &crate.game_object());
    EXPECT_EQ(crate.game_object().get_components<HingeJoint>().size(), 1u);

    log.clear();
    attachment->RemoveObject();
    attachment->RemoveObject();  // nothing left to release
    // The second call found nothing attached, so the release is logged once.
    EXPECT_EQ(log.count("SupplyCrate"), 1u);
}

TEST_F(HookContacts, ContactsFlickeringWhileReleasedCargoSlidesClearDoNotTakeItBack) {
    // Cargo caught from the side hangs beside the hook; once let go its contact ends and begins
    // again over the next steps. Within the grace that is still the old touch.
    Rigidbody& crate = make_crate(engine, "SideCrate", {0, 6, 1.2f}, "PickUp", false);
    // The crate is 1.2 m from the hook, while ball and box reach only 0.5 m each. The physics
    // therefore makes no contact of its own here, and the touches are those passed in by hand.
    Collider& hook_side = *hook->get_component<SphereCollider>();
    Collider& crate_side = *crate.game_object().get_component<BoxCollider>();
    Collision touch(hook_side, crate_side, &crate);
    attachment->on_collision_enter(touch);
    ASSERT_TRUE(holding());

    attachment->RemoveObject();
    // Three rounds of one frame each take 0.06 s in all, so every new touch still falls within the
    // grace.
    for (int flicker = 0; flicker < 3; ++flicker) {
        attachment->on_collision_exit(touch);
        engine.frame(0.02);
        attachment->on_collision_enter(touch);
        EXPECT_FALSE(holding()) << "flicker " << flicker;
    }
    attachment->on_collision_exit(touch);
    // Now the contact has ended and stays ended for longer than the grace, so the next touch
    // counts as a new one.
    seconds(Attachment::release_grace + 0.1f);
    attachment->on_collision_enter(touch);
    EXPECT_TRUE(holding()) << "a touch after it came away is a new pick-up";
}

TEST_F(HookContacts, CargoUnderAFlyingHelicopterSwingsButStaysOnTheHookAndFinite) {
    Rigidbody& crate = make_crate(engine, "Crate", {0, 0.5f, 0}, "PickUp", true, 60);
    RopeRig rig = lower_rope_onto(crate);
    ASSERT_TRUE(rig.heli);
    GameObject& heli = *rig.heli;
    GameObject& rope_hook = *rig.hook;
    auto& hook_attachment = *rig.attachment;
    auto& sim = *rig.sim;
    auto frame = [&] { engine.frame(1.0 / 60); };
    // Then away in a climbing circle at 20 m/s.
    const float radius = 60, speed = 20;
    const Vec3 centre = heli.transform().position() + Vec3(radius, 0, 0);
    float worst_gap = 0, worst_speed = 0, angle = 0;
    for (int i = 0; i < 20 * 60; ++i) {
        angle += speed / radius / 60;
        float climb = std::min(25.0f, i * 0.1f);
        heli.transform().set_position(centre + Vec3(-radius * std::cos(angle), climb, radius * std::sin(angle)));
        heli.transform().set_rotation(quat_from_euler({0, glm::degrees(angle), 0}));
        frame();
        ASSERT_TRUE(finite(crate.position()) && finite(crate.velocity()) && finite(crate.angular_velocity())) << i;
        for (const auto& s : sim.allRopeSections) ASSERT_TRUE(finite(s.pos) && finite(s.vel)) << i;
        worst_gap = std::max(worst_gap, glm::length(crate.position() - rope_hook.transform().position()));
        worst_speed = std::max(worst_speed, glm::length(crate.velocity()));
    }
    EXPECT_EQ(hook_attachment.AttachedBody.get(), &crate.game_object());
    EXPECT_LT(worst_gap, 2.0f) << "the hinge holds it at the hook";
    EXPECT_LT(worst_speed, 40.0f) << "swings, but nothing flings it";
    EXPECT_GT(crate.position().y, 15.0f);
    EXPECT_LT(sim.actual_length(), 6 * 1.1f + 1e-3f);
}

// Set down with cargo on the hook: the helicopter comes down to just over the ground, far below
// the rope's length. The crate rests on the ground, the hook stays on top of it and the rope on
// the ground (none of them sinks in), still hooked; lifting off takes the crate up again. The
// crate and the helicopter stand on the layer rays see, so the ground is looked for past both.
TEST_F(HookContacts, CargoSetDownRestsOnTheGroundWithTheHookAndRopeOverItAndLiftsAgain) {
    Rigidbody& crate = make_crate(engine, "Crate", {0, 0.5f, 0}, "PickUp", true, 20);
    RopeRig rig = lower_rope_onto(crate);
    ASSERT_TRUE(rig.heli);
    GameObject& heli = *rig.heli;
    GameObject& rope_hook = *rig.hook;
    auto& hook_attachment = *rig.attachment;
    auto& sim = *rig.sim;
    auto frame = [&] { engine.frame(1.0 / 60); };
    // Down at 2 m/s to 2.5 m, a little to the side, and three seconds there.
    const Vec3 low{3, 2.5f, 0};
    float lowest_crate = 10, lowest_hook = 10, lowest_rope = 10;
    for (int i = 0; i < 8 * 60; ++i) {
        const Vec3 at = heli.transform().position();
        const Vec3 d = low - at;
        if (glm::length(d) > 2.0f / 60) heli.transform().set_position(at + d / glm::length(d) * (2.0f / 60));
        frame();
        lowest_crate = std::min(lowest_crate, crate.position().y);
        lowest_hook = std::min(lowest_hook, rope_hook.transform().position().y);
        for (std::size_t k = 0; k + 1 < sim.allRopeSections.size(); ++k)
            lowest_rope = std::min(lowest_rope, sim.allRopeSections[k].pos.y);
    }
    EXPECT_EQ(hook_attachment.AttachedBody.get(), &crate.game_object()) << "still hooked";
    // A jerk of the hinge may press it a hand's width in for a moment, never more.
    EXPECT_GT(lowest_crate, 0.5f - 0.15f) << "the 1 m crate rests on the ground, not in it";
    EXPECT_GT(lowest_hook, 0.9f) << "the hook stays over the crate";
    EXPECT_GT(lowest_rope, -0.01f) << "the rope lies on the ground";
    EXPECT_LT(crate.position().y, 1.0f) << "set down";
    for (int i = 0; i < 4 * 60; ++i) {
        heli.transform().translate({0, 5.0f / 60, 0}, true);
        frame();
    }
    EXPECT_EQ(hook_attachment.AttachedBody.get(), &crate.game_object());
    EXPECT_GT(crate.position().y, 12.0f) << "lifted with the helicopter";
}

// Flies its object along a path of the fixed step's count and notes where a body is at every
// step: a helicopter flown by its flight model, which moves only in the fixed step.
class StepPath : public Component {
    SKY_COMPONENT(StepPath)
public:
    std::function<Vec3(int)> path;
    Rigidbody* watched = nullptr;
    GameObject* hook = nullptr;
    std::vector<Vec3> positions, velocities;
    int steps = 0;
    void fixed_update() override {
        transform().set_position(path(steps++));
        if (watched) {
            positions.push_back(watched->position());
            velocities.push_back(watched->velocity());
        }
    }
};
SKY_REGISTER_COMPONENT(StepPath)

// A helicopter over a 20 kg crate: down until the hook takes it and on down to 4 m, far below
// the rope's length, so the crate is pressed on the ground under the hook; dragged 3 m along it,
// lifted to 16 m, set down again at 3.5 m and held there. Every fixed step's crate position and
// velocity, at the given frame rate of real time.
struct SetDownRun {
    std::vector<Vec3> positions, velocities;
    std::vector<float> heli_heights;
    bool hooked = false;
};
Vec3 set_down_path(int step) {
    struct Leg {
        float seconds;
        Vec3 to;
    };
    static const Leg legs[] = {{1.2f, {0, 10, 0}}, {6, {0, 4, 0}},  {3, {3, 4, 0}},    {2, {3, 4, 0}},
                               {4, {3, 16, 0}},    {1, {3, 16, 0}}, {6.25f, {3, 3.5f, 0}}, {2, {3, 3.5f, 0}}};
    float t = static_cast<float>(step) * 0.02f;
    Vec3 from{0, 10, 0};
    for (const Leg& leg : legs) {
        if (t <= leg.seconds) return glm::mix(from, leg.to, t / leg.seconds);
        t -= leg.seconds;
        from = leg.to;
    }
    return from;
}
constexpr int set_down_steps = 1272;  // the path's 25.45 s

SetDownRun set_down_at(double frames_per_second) {
    TempDir dir;
    EngineConfig config;
    config.data_root = dir.path();
    config.write_log_file = false;
    Engine engine(config);
    GameObject& ground = engine.create_object("Ground");
    ground.transform().set_position({0, -0.5f, 0});
    ground.add_component<BoxCollider>().set_size({200, 1, 200});
    Rigidbody& crate = make_crate(engine, "Crate", {0, 0.5f, 0}, "PickUp", true, 20);
    std::vector<std::unique_ptr<GameObject>> keep;
    GameObject& rope_source = rope_template(engine, keep);
    GameObject& heli = engine.create_object("Heli");
    heli.add_component<Rigidbody>().set_is_kinematic(true);
    heli.add_component<BoxCollider>().set_size({2, 2, 4});
    heli.transform().set_position(set_down_path(0));
    auto& flown = heli.add_component<StepPath>();
    flown.path = set_down_path;
    flown.watched = &crate;
    GameObject& rope = engine.instantiate(rope_source, &heli);
    rope.transform().set_local_position({0, -1, 0});
    while (flown.steps < set_down_steps) engine.frame(1.0 / frames_per_second);
    SetDownRun run;
    run.positions.assign(flown.positions.begin(), flown.positions.begin() + set_down_steps);
    run.velocities.assign(flown.velocities.begin(), flown.velocities.begin() + set_down_steps);
    for (int i = 0; i < set_down_steps; ++i) run.heli_heights.push_back(set_down_path(i).y);
    run.hooked = rope.child(4)->get_component<Attachment>()->AttachedBody.get() == &crate.game_object();
    return run;
}

// The cargo's physics is the same however often frames are drawn: the hook moves with the rope's
// fixed step, never with the frame. And a crate pressed on the ground under its hook is not
// kicked about by it.
TEST(RopeCargoSteps, ACrateLiftedAndSetDownMovesTheSameAtThirtyAndAHundredFortyFourFramesASecond) {
    Log::set_console(false);
    const SetDownRun slow = set_down_at(30), fast = set_down_at(144);
    Log::set_console(true);
    ASSERT_TRUE(slow.hooked);
    ASSERT_TRUE(fast.hooked);
    float apart = 0, highest = 0, fastest_pressed = 0;
    int first_apart = -1;
    for (int i = 0; i < set_down_steps; ++i) {
        const float d = glm::length(slow.positions[i] - fast.positions[i]);
        if (d > 1e-4f && first_apart < 0) first_apart = i;
        apart = std::max(apart, d);
        for (const SetDownRun* run : {&slow, &fast}) {
            ASSERT_TRUE(finite(run->positions[i]) && finite(run->velocities[i])) << i;
            highest = std::max(highest, run->positions[i].y);
            // Pressed: the rope's top 4 m or less over the ground, the rope 6 m long.
            if (run->heli_heights[i] < 5)
                fastest_pressed = std::max(fastest_pressed, glm::length(run->velocities[i]));
        }
    }
    EXPECT_LT(apart, 1e-4f) << "the runs part at fixed step " << first_apart;
    EXPECT_GT(highest, 6.0f) << "lifted";
    EXPECT_LT(slow.positions.back().y, 0.7f) << "set down";
    EXPECT_LT(fastest_pressed, 2.5f) << "m/s, pressed on the ground; the helicopter moves at 2 m/s at most there";
}

// The controller's side, on the smallest game scene: helicopters with a rope point, a rope
// template, and the cargo mission's environment with a crate on a pad and a drop zone.
class CargoMission : public GameFixture {
protected:
    CargoMission() {
        Log::set_console(false);
        add_briefing();
        // The rope point is added to the helicopter templates, so that each helicopter made from
        // them has its own.
        for (auto& t : ch->Player_to_creat) {
            GameObject& point = engine.create_object("Rope", t.get());
            point.transform().set_local_position({0, -1, 0.5f});
            t->get_component<HelicopterController>()->Rope = &point;
        }
        ch->RopePrefab = &rope_template(engine, templates);
        for (int i = 0; i < 15; ++i) {
            ch->Mission_description_string.push_back("Briefing " + std::to_string(i));
            auto env = engine.create_detached("Mission" + std::to_string(i));
            ch->mission_environment.push_back(env.get());
            templates.push_back(std::move(env));
        }
        // Index 5 is the cargo mission with pad, crate and drop zone; the other environments stay
        // empty.
        cargo_env = ch->mission_environment[5].get();
        GameObject& pad = engine.create_object("Pad", cargo_env);
        // The pad is 1 m thick with its top at y = 0, where the crate's underside rests.
        pad.transform().set_position({0, -0.5f, 0});
        pad.add_component<BoxCollider>().set_size({6, 1, 6});
        GameObject& crate = engine.create_object("Crate", cargo_env);
        crate.set_tag("PickUp");
        crate.transform().set_position({0, 0.5f, 0});
        crate.add_component<BoxCollider>();
        crate.add_component<Rigidbody>().set_mass(30);
        GameObject& zone = engine.create_object("DropZone", cargo_env);
        zone.set_tag("DropPoint");
        // The zone covers x 25 to 35 and y -5 to 25. The lift test flies in about 16.5 m above the
        // environment's origin, so the helicopter itself enters it.
        zone.transform().set_position({30, 10, 0});
        auto& volume = zone.add_component<BoxCollider>();
        volume.set_size({10, 30, 10});
        volume.set_is_trigger(true);
    }
    ~CargoMission() override {
        // This flag is static and would otherwise carry a running mission into the next test.
        canvas_handler::mission_continue = false;
        Log::set_console(true);
    }

    // The briefing, Go, and the start one second later. The environment stands 40 m below the
    // helicopter, so its crate is not under the hook yet.
    void start_cargo_mission(int i = 5) {
        cargo_env->transform().set_position(ch->Player->transform().position() + Vec3(20, -40, 0));
        ch->Mission_Assign_panel(i);
        seconds(6.1);
        ch->Go();
        seconds(1.1);
        ASSERT_TRUE(canvas_handler::mission_continue);
    }
    // Puts the helicopter where it is flown, at `speed` m/s, a frame at a time.
    bool fly_to(const Vec3& to, float speed, const std::function<bool()>& until = {}) {
        GameObject& heli = *ch->Player;
        for (int i = 0; i < 6000; ++i) {
            if (until && until()) return true;
            Vec3 at = heli.transform().position();
            Vec3 d = to - at;
            float stride = speed / 60;
            bool last = glm::length(d) <= stride;
            heli.transform().set_position(last ? to : at + d / glm::length(d) * stride);
            heli.get_component<Rigidbody>()->set_velocity(Vec3(0));
            step();
            if (last) return until ? until() : true;
        }
        return false;
    }
    // Over the mission's crate, down until the hook takes it, and up 15 m with it.
    void lift_the_crate(Rigidbody*& crate) {
        crate = ch->CurrentMission->find_child("Crate")->get_component<Rigidbody>();
        crate_start = crate->position();
        const Vec3 rope_offset = ch->helicopterController->Rope->transform().position() - ch->Player->transform().position();
        fly_to(crate_start - rope_offset + Vec3(0, 9, 0), 10);
        seconds(2);
        ASSERT_TRUE(fly_to(crate_start - rope_offset, 1.5f, [&] { return static_cast<bool>(hook()->AttachedBody); }));
        fly_to(crate_start - rope_offset + Vec3(0, 15, 0), 4);
    }
    Vec3 crate_start{0, 0, 0};
    Attachment* hook() const {
        return ch->Rope && ch->Rope->child_count() > 4 ? ch->Rope->child(4)->get_component<Attachment>() : nullptr;
    }
    std::size_t errors() const {
        std::size_t n = 0;
        for (const auto& l : log.lines()) n += l.level == LogLevel::Error;
        return n;
    }

    GameObject* cargo_env = nullptr;
    LogCapture log;
};

TEST_F(CargoMission, HangsTheRopeAtTheHelicoptersRopePointTurnedAndStraightensItFifteenSecondsLater) {
    fly();
    AudioSystem::of(engine).clear_recorded();
    start_cargo_mission();
    // rfind with position 0 matches only at the start, so any "SmallHit" sound is caught whatever
    // follows the name.
    for (const std::string& s : sounds()) EXPECT_NE(s.rfind("SmallHit", 0), 0u) << "the hook never struck the helicopter";
    ASSERT_TRUE(ch->Rope);
    GameObject& rope = *ch->Rope;
    EXPECT_EQ(rope.parent(), ch->Player.get());
    const GameObject& point = *ch->helicopterController->Rope;
    EXPECT_LT(glm::length(rope.transform().position() - point.transform().position()), 1e-4f);
    // The copy starts turned 90 degrees about x and keeps that rotation until it is straightened.
    EXPECT_LT(quat_angle_between(rope.transform().local_rotation(), quat_from_euler({90, 0, 0})), 0.01f);
    ASSERT_NE(hook(), nullptr) << "child 4 is the hook";
    EXPECT_FALSE(hook()->AttachedBody);
    // The hook hangs a rope's length under the helicopter.
    float below = point.transform().position().y - rope.child(4)->transform().position().y;
    EXPECT_GT(below, 5.9f);
    EXPECT_LT(below, 6.7f);

    // The start came 1 s after Go and the helper waited 1.1 s, so 0.1 s has already passed. The
    // two waits end at 14.8 s and 15.1 s, on either side of the straightening.
    seconds(14.7);  // 14.8 s after the set-up
    EXPECT_LT(quat_angle_between(rope.transform().local_rotation(), quat_from_euler({90, 0, 0})), 0.01f);
    seconds(0.3);
    EXPECT_LT(quat_angle_between(rope.transform().local_rotation(), quat_identity()), 0.01f);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(CargoMission, TheHookLiftsTheCrateAndTheDropButtonAtADropPointReleasesItAndHides) {
    fly();
    start_cargo_mission();
    EXPECT_FALSE(on("DropBtn"));
    Rigidbody* crate = nullptr;
    ASSERT_NO_FATAL_FAILURE(lift_the_crate(crate));
    EXPECT_EQ(hook()->AttachedBody.get(), &crate->game_object());
    const Vec3 crate_at = crate_start;
    EXPECT_GT(crate->position().y, crate_at.y + 5) << "lifted";
    EXPECT_FALSE(on("DropBtn")) << "no drop point reached yet";

    // Into the drop zone (30 m along x from the crate).
    const Vec3 zone = ch->CurrentMission->find_child("DropZone")->transform().position();
    fly_to(Vec3(zone.x, ch->Player->transform().position().y, zone.z), 8);
    EXPECT_TRUE(on("DropBtn"));
    seconds(1);
    const float carried = crate->position().y;
    AudioSystem::of(engine).clear_recorded();
    ch->DropObject();
    EXPECT_FALSE(on("DropBtn"));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"btn_click@1.00"}));
    EXPECT_FALSE(hook()->AttachedBody);
    EXPECT_TRUE(log.contains("Crate"));
    seconds(1);
    EXPECT_LT(crate->position().y, carried - 3) << "it falls free";
    EXPECT_FALSE(hook()->AttachedBody);
    EXPECT_EQ(errors(), 0u);
}

// A mission picked from the missions list (or a respawn) moves the helicopter hundreds of metres
// in one frame: the rope, its hook and the crate on it go along, and nothing gains speed from it.
TEST_F(CargoMission, AHelicopterPutElsewhereTakesItsRopeHookAndCargoAlong) {
    fly();
    start_cargo_mission();
    Rigidbody* crate = nullptr;
    ASSERT_NO_FATAL_FAILURE(lift_the_crate(crate));
    const Vec3 before = ch->Player->transform().position();
    const Vec3 far_marker = marker_at(14);
    ASSERT_GT(glm::length(far_marker - before), 300.0f);
    ch->GoToMission(14);
    auto* rope = ch->Rope->get_component<RopeControllerRealistic>();
    float fastest = 0;
    for (int i = 0; i < 120; ++i) {
        step();
        for (const auto& section : rope->allRopeSections) {
            ASSERT_TRUE(finite(section.pos) && finite(section.vel));
            fastest = std::max(fastest, glm::length(section.vel));
        }
        fastest = std::max(fastest, glm::length(crate->velocity()));
    }
    EXPECT_LT(fastest, 30.0f) << "the rope and the crate kept their calm";
    EXPECT_EQ(hook()->AttachedBody.get(), &crate->game_object()) << "still on the hook";
    const Vec3 heli = ch->Player->transform().position();
    EXPECT_LT(glm::length(crate->position() - heli), 15.0f) << "the crate hangs under the helicopter, not back at the crate's pad";
    EXPECT_EQ(errors(), 0u);
}

TEST_F(CargoMission, TheDropButtonWithNothingToReleaseStillClicksAndHides) {
    fly();
    // The case without a rope has to run first, because starting the mission hangs one.
    for (bool with_rope : {false, true}) {
        SCOPED_TRACE(with_rope ? "empty hook" : "no rope");
        if (with_rope) start_cargo_mission();
        set("DropBtn", true);
        AudioSystem::of(engine).clear_recorded();
        // Cleared after the start, so that the check for an empty log covers the button alone.
        log.clear();
        ch->DropObject();
        EXPECT_FALSE(on("DropBtn"));
        EXPECT_EQ(sounds(), (std::vector<std::string>{"btn_click@1.00"}));
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(CargoMission, AMissionEndingWithinFifteenSecondsLeavesTheStraighteningNothingToAct) {
    fly();
    for (bool success : {true, false}) {
        SCOPED_TRACE(success ? "success" : "failure");
        start_cargo_mission(success ? 5 : 6);
        // A Ref turns false once its object is destroyed, so this one shows when the copy is
        // really gone, apart from the controller letting go of it.
        Ref<GameObject> copy = ch->Rope;
        ASSERT_TRUE(copy);
        set("DropBtn", true);
        seconds(5);
        if (success) ch->Mission_Completed_Fn();
        else ch->Mission_Failed_Fn();
        EXPECT_FALSE(ch->Rope);
        EXPECT_FALSE(on("DropBtn"));
        // The controller drops its reference at once, but the object is destroyed only by the next
        // step.
        step();
        EXPECT_FALSE(copy) << "the copy and its hook are gone";
        // The outcome does not cancel the straightening, so the call must cope with finding no
        // rope.
        EXPECT_TRUE(ch->is_invoking("ResetRopeRotation"));
        log.clear();
        // With the 5 s before the outcome this passes 16 s, beyond the fifteenth second at which
        // the call falls due.
        seconds(11);
        EXPECT_FALSE(ch->is_invoking("ResetRopeRotation")) << "it ran";
        EXPECT_FALSE(ch->Rope);
        EXPECT_EQ(errors(), 0u);
        ch->Continue();
        seconds(1);
    }
}

TEST_F(CargoMission, SpawningAHelicopterRemovesTheRopeCopyAndHidesTheDropButton) {
    fly();
    start_cargo_mission();
    Ref<GameObject> copy = ch->Rope;
    Ref<GameObject> old_heli = ch->Player;
    set("DropBtn", true);
    // A new helicopter is made in mid-mission, without any outcome having cleared the rope away.
    ch->Play();
    EXPECT_FALSE(ch->Rope);
    EXPECT_FALSE(on("DropBtn"));
    step();
    EXPECT_FALSE(copy);
    EXPECT_NE(ch->Player.get(), old_heli.get());
    // Looks through the new helicopter's children, in case the rope was hung on it instead of
    // being removed.
    for (std::size_t i = 0; i < ch->Player->child_count(); ++i)
        EXPECT_EQ(ch->Player->child(i)->get_component<RopeControllerRealistic>(), nullptr);
}

}  // namespace
}  // namespace sky::test
