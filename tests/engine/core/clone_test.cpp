// Copying object trees: templates held outside the scene and live objects, with every declared
// field, references inside the tree moved onto the copy, references outside kept.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/reflect/type_builder.h"
#include "tests/support/engine_fixture.h"

namespace sky::clone_test {

// A plain struct used as a field and as a list element. The defaulted comparison lets the tests
// compare whole values and whole vectors at once.
struct CloneStats {
    int level = 0;
    float weight = 0;
    bool operator==(const CloneStats&) const = default;
};

enum class CloneMood { Calm, Angry, Sleepy };

}  // namespace sky::clone_test

namespace sky {
template <>
struct StructInfo<clone_test::CloneStats> {
    // Lists the members that reflection knows about. This specialisation has to appear before
    // CloneProbe declares fields of the type, since a template must be specialised before its
    // first use.
    static void declare(StructBuilder<clone_test::CloneStats>& b) {
        SKY_FIELD(b, level);
        SKY_FIELD(b, weight);
    }
};
template <>
struct EnumNames<clone_test::CloneMood> {
    // The names stand in the order of the enumerators, so position 0 is Calm and position 2 is
    // Sleepy. A new enumerator needs its name at the same position.
    static std::vector<std::string> names() { return {"Calm", "Angry", "Sleepy"}; }
};
}  // namespace sky

namespace sky::clone_test {

// A second component type, so that references held as a base Component, and binding targets, can
// point at something other than a CloneProbe.
class CloneBuddy : public Component {
    SKY_COMPONENT(CloneBuddy)
public:
    int value = 0;
    static void declare(TypeBuilder<CloneBuddy>& t) { SKY_FIELD(t, value); }
};
SKY_REGISTER_COMPONENT(CloneBuddy)

class CloneProbe : public Component {
    SKY_COMPONENT(CloneProbe)
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Vec3 offset{0};
    Color tint;
    Quat turn = quat_identity();
    CloneMood mood = CloneMood::Calm;
    std::vector<int> steps;
    std::vector<std::string> names;
    CloneStats stats;
    std::vector<CloneStats> history;
    // References come in three strengths: to an object, to this exact component type, and to a
    // component of whatever type. Copying has to move each sort, including those inside lists and
    // bindings.
    Ref<GameObject> target;
    Ref<CloneProbe> partner;
    Ref<Component> any;
    std::vector<Ref<GameObject>> targets;
    Binding binding;

    // Not declared: what the engine did to this very instance.
    int engine_calls = 0;
    // Starts at -1 on each axis, a value no test places an object at, so a probe that never woke
    // can be told apart.
    Vec3 position_at_awake{-1};

    void Poke() {}
    void awake() override {
        // Each callback adds one to the same counter, so tests can check how many calls were made
        // but not which. Awake also records the world position at that moment, which later moves
        // cannot alter.
        ++engine_calls;
        position_at_awake = transform().position();
    }
    void on_enable() override { ++engine_calls; }
    void start() override { ++engine_calls; }
    void update() override { ++engine_calls; }
    void on_disable() override { ++engine_calls; }
    void on_destroy() override { ++engine_calls; }

    // Copying goes by this list. The call counter and the awake position are left out on purpose:
    // a copy starts both afresh, and the tests that count calls on copies rely on it.
    static void declare(TypeBuilder<CloneProbe>& t) {
        SKY_FIELD(t, count);
        SKY_FIELD(t, speed);
        SKY_FIELD(t, flag);
        SKY_FIELD(t, label);
        SKY_FIELD(t, offset);
        SKY_FIELD(t, tint);
        SKY_FIELD(t, turn);
        SKY_FIELD(t, mood);
        SKY_FIELD(t, steps);
        SKY_FIELD(t, names);
        SKY_FIELD(t, stats);
        SKY_FIELD(t, history);
        SKY_FIELD(t, target);
        SKY_FIELD(t, partner);
        SKY_FIELD(t, any);
        SKY_FIELD(t, targets);
        SKY_FIELD(t, binding);
        SKY_METHOD(t, Poke);
    }
};
SKY_REGISTER_COMPONENT(CloneProbe)

class CloneTest : public test::EngineFixture {
protected:
    // Root (CloneProbe, CloneBuddy) / Arm (CloneProbe) / Hand, held outside the scene, with
    // references inside the tree and out to the live object "World".
    CloneTest() {
        // World is created first because the template's fields below take pointers to it and its
        // probe.
        world = &engine.create_object("World");
        world_probe = &world->add_component<CloneProbe>();

        // The detached root belongs to the fixture through unique_ptr. Arm and Hand are created
        // beneath it, so they are part of that tree and stay outside the scene with it.
        tmpl = engine.create_detached("Root");
        tmpl->set_tag("Enemy");
        tmpl->set_layer(8);
        tmpl->transform().set_local_position({1, 2, 3});
        tmpl->transform().set_local_rotation(quat_from_euler({0, 90, 0}));
        tmpl->transform().set_local_scale({2, 2, 2});
        root_probe = &tmpl->add_component<CloneProbe>();
        root_buddy = &tmpl->add_component<CloneBuddy>();
        root_buddy->value = 17;
        arm = &engine.create_object("Arm", tmpl.get());
        arm->transform().set_local_position({0, 1, 0});
        arm_probe = &arm->add_component<CloneProbe>();
        // Hand is created inactive, which lets the tests check that an object's own active flag is
        // copied.
        hand = &engine.create_object("Hand", arm, false);

        CloneProbe& p = *root_probe;
        // Each value differs from the field's default, so a field that the copy skipped would fail
        // its check.
        p.count = 7;
        p.speed = 2.5f;
        p.flag = true;
        p.label = "rotor";
        p.offset = {1, -2, 3.5f};
        p.tint = {0.1f, 0.2f, 0.3f, 0.4f};
        p.turn = quat_from_euler({10, 20, 30});
        p.mood = CloneMood::Sleepy;
        p.steps = {3, 1, 4};
        p.names = {"a", "b"};
        p.stats = {5, 1.25f};
        p.history = {{1, 0.5f}, {2, 0.75f}};
        p.target = hand;
        p.partner = arm_probe;
        p.any = world_probe;
        // The list mixes the root itself, a child and an outside object. After copying, the first
        // two entries must change while the third must not.
        p.targets = {tmpl.get(), arm, world};
        p.binding = {root_buddy, "Poke", MethodArg{3}};

        arm_probe->target = world;
        // Arm points back up to the root, while the root points down to Arm. Whichever is copied
        // first refers to something that has no copy yet, so references can be moved only once
        // both copies exist.
        arm_probe->partner = root_probe;
        arm_probe->any = root_buddy;
    }
    // The body runs before the members are destroyed, so the scene's objects, live copies
    // included, are cleared while the template still exists.
    ~CloneTest() override { engine.clear_scene(); }

    // The raw pointers own nothing: World and its probe belong to the engine, and the rest to the
    // tree held by tmpl. They are valid only as long as those owners keep the objects.
    GameObject* world;
    CloneProbe* world_probe;
    std::unique_ptr<GameObject> tmpl;
    CloneProbe* root_probe;
    CloneBuddy* root_buddy;
    GameObject* arm;
    CloneProbe* arm_probe;
    GameObject* hand;
};

TEST_F(CloneTest, CopyHasEveryDeclaredFieldAndTheSameShape) {
    GameObject& copy = engine.instantiate(*tmpl);

    EXPECT_EQ(copy.name(), "Root(Clone)");
    EXPECT_EQ(copy.tag(), "Enemy");
    EXPECT_EQ(copy.layer(), 8);
    EXPECT_EQ(copy.transform().local_position(), Vec3(1, 2, 3));
    // Rotations are compared by the angle between them, because the same turn can differ slightly
    // in its stored numbers.
    EXPECT_LT(quat_angle_between(copy.transform().local_rotation(), quat_from_euler({0, 90, 0})), 1e-3f);
    EXPECT_EQ(copy.transform().local_scale(), Vec3(2, 2, 2));
    ASSERT_EQ(copy.child_count(), 1u);
    GameObject& copy_arm = *copy.child(0);
    EXPECT_EQ(copy_arm.name(), "Arm") << "only the top of the copy is renamed";
    EXPECT_EQ(copy_arm.transform().local_position(), Vec3(0, 1, 0));
    ASSERT_EQ(copy_arm.child_count(), 1u);
    EXPECT_FALSE(copy_arm.child(0)->active_self());
    ASSERT_EQ(copy.components().size(), 2u);

    auto* p = copy.get_component<CloneProbe>();
    ASSERT_NE(p, nullptr);
    // Checks that this is a new component. Without it, the field checks below would pass just as
    // well on the template's own probe.
    ASSERT_NE(p, root_probe);
    EXPECT_EQ(p->count, 7);
    EXPECT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "rotor");
    EXPECT_EQ(p->offset, Vec3(1, -2, 3.5f));
    EXPECT_EQ(p->tint, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(p->turn, root_probe->turn);
    EXPECT_EQ(p->mood, CloneMood::Sleepy);
    EXPECT_EQ(p->steps, (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(p->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p->stats, (CloneStats{5, 1.25f}));
    EXPECT_EQ(p->history, (std::vector<CloneStats>{{1, 0.5f}, {2, 0.75f}}));
    EXPECT_EQ(copy.get_component<CloneBuddy>()->value, 17);
}

TEST_F(CloneTest, ReferencesInsideTheTemplatePointIntoTheCopy) {
    GameObject& copy = engine.instantiate(*tmpl);
    GameObject& copy_arm = *copy.child(0);
    GameObject& copy_hand = *copy_arm.child(0);
    auto* p = copy.get_component<CloneProbe>();
    auto* copy_arm_probe = copy_arm.get_component<CloneProbe>();
    auto* copy_buddy = copy.get_component<CloneBuddy>();

    EXPECT_EQ(p->target.get(), &copy_hand);
    EXPECT_EQ(p->partner.get(), copy_arm_probe);
    ASSERT_EQ(p->targets.size(), 3u);
    // The list keeps its order and length, and each entry is judged by itself: 0 and 1 move to the
    // copy, while 2 stays on World.
    EXPECT_EQ(p->targets[0].get(), &copy);
    EXPECT_EQ(p->targets[1].get(), &copy_arm);
    EXPECT_EQ(p->binding.target.get(), copy_buddy);
    EXPECT_EQ(p->binding.method, "Poke");
    EXPECT_EQ(p->binding.arg, MethodArg{3});
    // The upward references from Arm are moved as well, which closes the loop between the two
    // copied probes.
    EXPECT_EQ(copy_arm_probe->partner.get(), p);
    EXPECT_EQ(copy_arm_probe->any.get(), copy_buddy);

    // Outside the template: unchanged.
    EXPECT_EQ(p->any.get(), world_probe);
    EXPECT_EQ(p->targets[2].get(), world);
    EXPECT_EQ(copy_arm_probe->target.get(), world);

    // The template keeps its own references.
    EXPECT_EQ(root_probe->target.get(), hand);
    EXPECT_EQ(root_probe->partner.get(), arm_probe);
    EXPECT_EQ(arm_probe->partner.get(), root_probe);
}

TEST_F(CloneTest, TemplateGetsNoEngineCallsWhileCopiesRun) {
    GameObject& copy = engine.instantiate(*tmpl);
    step(3);
    // Destruction is deferred, so the step that follows is needed to carry it out. The template is
    // then checked after a copy's whole life, from waking to being destroyed.
    engine.destroy(copy);
    step(1);
    EXPECT_EQ(root_probe->engine_calls, 0);
    EXPECT_EQ(arm_probe->engine_calls, 0);
    EXPECT_FALSE(tmpl->in_scene());
    EXPECT_FALSE(tmpl->active_in_hierarchy());

    // Destroying a template by the deferred route is refused, not half done.
    LogCapture capture;
    engine.destroy(*tmpl);
    step(1);
    // The refusal leaves exactly one log line, and Arm is still attached. The fixture's unique_ptr
    // remains the owner that frees the template.
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(tmpl->child_count(), 1u);
}

TEST_F(CloneTest, CopiesWakeAndRun) {
    GameObject& copy = engine.instantiate(*tmpl);
    auto* p = copy.get_component<CloneProbe>();
    auto* copy_arm_probe = copy.child(0)->get_component<CloneProbe>();
    EXPECT_TRUE(copy.in_scene());
    EXPECT_TRUE(copy.active_in_hierarchy());
    EXPECT_EQ(p->engine_calls, 2) << "awake and on_enable";
    step(1);
    EXPECT_EQ(p->engine_calls, 4) << "then start and update";
    // Arm's probe gets the same four calls as the root's: awake, on_enable, start and update. The
    // whole tree runs, not only its top.
    EXPECT_EQ(copy_arm_probe->engine_calls, 4);
    EXPECT_EQ(engine.find("/Root(Clone)/Arm"), &*copy.child(0));
}

TEST_F(CloneTest, PlacedCopyWakesInItsFinalPose) {
    GameObject& holder = engine.create_object("Holder");
    holder.transform().set_position({100, 0, 0});
    // The given pose is in world space even with a parent. Holder stands at x = 100, yet the copy
    // must be at (5, 6, 7) and not at (105, 6, 7).
    GameObject& copy = engine.instantiate(*tmpl, Vec3(5, 6, 7), quat_from_euler({0, 180, 0}), &holder);
    EXPECT_EQ(copy.parent(), &holder);
    auto* p = copy.get_component<CloneProbe>();
    // The position recorded in awake shows when the pose was applied. Had the copy woken first, it
    // would have recorded the template's local position under Holder, (101, 2, 3).
    EXPECT_NEAR(glm::distance(p->position_at_awake, Vec3(5, 6, 7)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(copy.transform().position(), Vec3(5, 6, 7)), 0.0f, 1e-4f);
    EXPECT_LT(quat_angle_between(copy.transform().rotation(), quat_from_euler({0, 180, 0})), 1e-2f);
    // The child's awake saw the placed parent too.
    auto* arm_copy = copy.child(0)->get_component<CloneProbe>();
    EXPECT_NEAR(glm::distance(arm_copy->position_at_awake, copy.child(0)->transform().position()), 0.0f, 1e-4f);
}

TEST_F(CloneTest, CopyOfALiveObjectKeepsItsStateAndLeavesTheOriginalAlone) {
    GameObject& live = engine.instantiate(*tmpl);
    live.set_name("Live");
    auto* live_probe = live.get_component<CloneProbe>();
    auto* live_arm_probe = live.child(0)->get_component<CloneProbe>();
    // Turned off after it had woken, so its counter already includes awake, on_enable and
    // on_disable. The copy's count of 1 below therefore shows that the counter was not copied.
    live_arm_probe->set_enabled(false);
    // The template has 7 here, so a 99 in the copy proves that it was taken from the live object
    // and not from the template behind it.
    live_probe->count = 99;
    step(1);
    // Taken after the step and before the copy is made, so a call made on the original during
    // copying would change the number.
    int live_calls = live_probe->engine_calls;

    GameObject& copy = engine.instantiate(live);
    EXPECT_EQ(copy.name(), "Live(Clone)");
    auto* p = copy.get_component<CloneProbe>();
    auto* copy_arm_probe = copy.child(0)->get_component<CloneProbe>();
    EXPECT_EQ(p->count, 99);
    // The live object's target was itself moved when it was instantiated. Copying it again moves
    // the reference once more, to the Hand of the new copy.
    EXPECT_EQ(p->target.get(), copy.child(0)->child(0));
    EXPECT_EQ(p->partner.get(), copy_arm_probe);
    EXPECT_EQ(p->any.get(), world_probe);
    EXPECT_FALSE(copy_arm_probe->enabled());
    EXPECT_EQ(copy_arm_probe->engine_calls, 1) << "a disabled copy wakes but is not enabled";
    EXPECT_FALSE(copy.child(0)->child(0)->active_self());

    EXPECT_EQ(live_probe->engine_calls, live_calls);
    EXPECT_EQ(live_probe->target.get(), live.child(0)->child(0));
    // One more step shows that the original still gets its updates after being copied.
    step(1);
    EXPECT_GT(live_probe->engine_calls, live_calls);
}

}  // namespace sky::clone_test
