// Collision and trigger callbacks: once per pair until it ends, to both sides, and nothing from
// objects that left the world.
#include "tests/engine/physics/physics_fixture.h"

namespace sky::physics_test {
namespace {

using Contacts = PhysicsTest;
using Lines = std::vector<std::string>;

// The logs are compared whole, so a second enter while the ball rests, or an exit when it falls
// asleep, would fail the test.
TEST_F(Contacts, CollisionBeginsOnceWithItsDetailsAndEndsOnce) {
    GameObject& g = ground();
    PhysicsProbe& on_ground = probe(g);
    Rigidbody& ball = body_sphere("Ball", Vec3(0, 2, 0));
    PhysicsProbe& on_ball = probe(ball.game_object());

    steps(200);  // falls, settles and falls asleep while touching
    EXPECT_TRUE(ball.is_sleeping());
    // ASSERT, not EXPECT: the checks below index seen[0], which has to exist.
    ASSERT_EQ(on_ball.lines(), Lines{"collision_enter Ground"});
    ASSERT_EQ(on_ground.lines(), Lines{"collision_enter Ball"});

    const Seen& b = on_ball.seen[0];
    EXPECT_EQ(b.tag, "Ground");
    EXPECT_EQ(b.other_body, nullptr);
    EXPECT_EQ(b.this_collider, ball.game_object().get_component<Collider>());
    ASSERT_FALSE(b.contacts.empty());
    EXPECT_NEAR(b.contacts[0].normal.y, 1, 1e-3f);  // out of the ground, toward the ball
    EXPECT_NEAR(b.contacts[0].point.y, 0, 0.05f);
    // The ground's velocity relative to the falling ball points up, at about the impact speed.
    EXPECT_GT(b.relative_velocity.y, 4.5f);
    // The same contact from the ground's side, so the normal and the relative velocity change
    // sign. The ball fell 1.5 m, from y = 2 to 0.5, which gives sqrt(2 * 9.81 * 1.5), about 5.4
    // m/s; the limit of 4.5 leaves some room below that.
    const Seen& gs = on_ground.seen[0];
    EXPECT_EQ(gs.other_body, &ball);
    ASSERT_FALSE(gs.contacts.empty());
    EXPECT_NEAR(gs.contacts[0].normal.y, -1, 1e-3f);
    EXPECT_LT(gs.relative_velocity.y, -4.5f);

    // The ball is asleep, so the new velocity must also wake it. After 20 steps of 0.02 s it is
    // about 1.6 m up and still rising, so the exit has come and a second landing has not.
    ball.set_velocity(Vec3(0, 6, 0));
    steps(20);
    EXPECT_EQ(on_ball.lines(), (Lines{"collision_enter Ground", "collision_exit Ground"}));
    EXPECT_EQ(on_ground.lines(), (Lines{"collision_enter Ball", "collision_exit Ball"}));
}

// The box moves 0.1 m a step. Its front is at z = 6.5 after 60 steps, short of the zone, and at
// 10.5 after 100, inside it. Its rear passes the zone's far face at z = 12 at step 125, well
// before the last check at step 200.
TEST_F(Contacts, TriggerReportsEnterOnceAndExitOnceToBothSides) {
    GameObject& zone = trigger_box("Zone", Vec3(0, 0, 10), Vec3(4));
    PhysicsProbe& on_zone = probe(zone);
    Rigidbody& heli = body_box("Heli", Vec3(0), Vec3(1), 1, false);
    PhysicsProbe& on_heli = probe(heli.game_object());
    heli.set_velocity(Vec3(0, 0, 5));
    steps(60);
    EXPECT_EQ(on_zone.lines(), Lines{});
    steps(40);  // front face crosses z = 8 at t = 1.5 s
    EXPECT_EQ(on_zone.lines(), Lines{"trigger_enter Heli"});
    steps(100);
    EXPECT_EQ(on_zone.lines(), (Lines{"trigger_enter Heli", "trigger_exit Heli"}));
    EXPECT_EQ(on_heli.lines(), (Lines{"trigger_enter Zone", "trigger_exit Zone"}));
    EXPECT_EQ(heli.velocity(), Vec3(0, 0, 5));  // a trigger does not push
}

// Each case moves the thing by writing its transform, from x = 10 to 0.5, inside the box that
// spans -2 to 2. What differs is the kind of object that moves and which side holds the trigger.
TEST_F(Contacts, TriggersReportOnlyWhenOneSideHasABody) {
    enum class Mover { static_collider, kinematic_body, dynamic_body, body_trigger_into_wall };
    struct Case {
        const char* name;
        Mover mover;
        int enters;
    };
    for (Case c : {Case{"static collider", Mover::static_collider, 0}, Case{"kinematic body", Mover::kinematic_body, 1},
                   Case{"dynamic body", Mover::dynamic_body, 1},
                   Case{"a body's trigger into a static wall", Mover::body_trigger_into_wall, 1}}) {
        SCOPED_TRACE(c.name);
        GameObject& zone = c.mover == Mover::body_trigger_into_wall ? static_box("Wall", Vec3(0), Vec3(4))
                                                                    : trigger_box("Zone", Vec3(0), Vec3(4));
        GameObject& thing = static_box("Thing", Vec3(10, 0, 0), Vec3(1));
        // Adding a Rigidbody makes the thing's existing collider part of a body. The first case
        // skips this, so both sides stay static and no callback may come.
        if (c.mover != Mover::static_collider) {
            auto& rb = thing.add_component<Rigidbody>();
            rb.set_use_gravity(false);
            rb.set_is_kinematic(c.mover == Mover::kinematic_body);
            // The flag is on the moving side here and the zone is a solid wall: one trigger in a
            // pair is enough to make it a trigger event.
            if (c.mover == Mover::body_trigger_into_wall) thing.get_component<Collider>()->set_is_trigger(true);
        }
        PhysicsProbe& on_zone = probe(zone);
        PhysicsProbe& on_thing = probe(thing);
        // The world sees the two apart first, so the enter comes from the move and not from being
        // created in place.
        steps(2);
        thing.transform().set_position(Vec3(0.5f, 0, 0));
        steps(2);
        EXPECT_EQ(on_zone.count("trigger_enter"), c.enters);
        EXPECT_EQ(on_thing.count("trigger_enter"), c.enters);
        // A pair with a trigger in it must not be reported as a collision as well, even when the
        // other side is solid.
        EXPECT_EQ(on_zone.count("collision_enter"), 0);
        engine.destroy_immediate(zone);
        engine.destroy_immediate(thing);
    }
}

// Hiding or disabling gives neither side an exit, unlike moving apart. Coming back counts as a new
// meeting, so each full log is two enters with nothing between them.
TEST_F(Contacts, LeavingTheWorldIsSilentAndComingBackEntersAnew) {
    enum class Away { hide_body, hide_trigger, disable_collider, hide_after_sleeping };
    struct Case {
        const char* name;
        Away away;
    };
    for (Case c : {Case{"body hidden", Away::hide_body}, Case{"trigger hidden", Away::hide_trigger},
                   Case{"body's collider disabled", Away::disable_collider},
                   Case{"trigger hidden after the body fell asleep in it", Away::hide_after_sleeping}}) {
        SCOPED_TRACE(c.name);
        GameObject& zone = trigger_box("Zone", Vec3(0), Vec3(4));
        PhysicsProbe& on_zone = probe(zone);
        Rigidbody& body = body_box("Body", Vec3(0), Vec3(1), 1, false);
        PhysicsProbe& on_body = probe(body.game_object());
        steps(2);
        ASSERT_EQ(on_zone.lines(), Lines{"trigger_enter Body"});
        if (c.away == Away::hide_after_sleeping) {
            // Being inside a trigger must not keep the body awake. The zone then returns around a
            // sleeping body that does not move, and the enter still has to come.
            steps(150);
            ASSERT_TRUE(body.is_sleeping());
        }
        // The default branch serves both cases that hide the zone; they differ only in whether the
        // body sleeps first.
        auto set_present = [&](bool on) {
            switch (c.away) {
                case Away::hide_body: body.game_object().set_active(on); break;
                case Away::disable_collider: body.game_object().get_component<Collider>()->set_enabled(on); break;
                default: zone.set_active(on); break;
            }
        };
        set_present(false);
        steps(30);
        set_present(true);
        steps(2);
        EXPECT_EQ(on_zone.lines(), (Lines{"trigger_enter Body", "trigger_enter Body"}));
        EXPECT_EQ(on_body.lines(), (Lines{"trigger_enter Zone", "trigger_enter Zone"}));
        engine.destroy_immediate(zone);
        engine.destroy_immediate(body.game_object());
    }
}

TEST_F(Contacts, ADestroyedObjectGetsAndCausesNoExit) {
    GameObject& zone = trigger_box("Zone", Vec3(0), Vec3(4));
    PhysicsProbe& on_zone = probe(zone);
    Rigidbody& body = body_box("Body", Vec3(0), Vec3(1), 1, false);
    steps(2);
    // The zone outlives the body, so its log is where an exit would appear during the steps that
    // follow.
    engine.destroy(body.game_object());
    steps(10);
    EXPECT_EQ(on_zone.lines(), Lines{"trigger_enter Body"});
}

// A collider belongs to the closest Rigidbody going up from its own object. Skid passes the
// bodiless Frame and reaches Heli; Hook has a body of its own, so the search ends there although
// it is Heli's child.
TEST_F(Contacts, ChildCollidersBelongToTheNearestBodyAbove) {
    ground();
    GameObject& heli = engine.create_object("Heli");
    heli.transform().set_position(Vec3(0, 3, 0));
    Rigidbody& rb = heli.add_component<Rigidbody>();
    GameObject& frame = engine.create_object("Frame", &heli);  // no body of its own
    GameObject& skid = engine.create_object("Skid", &frame);
    skid.transform().set_local_position(Vec3(0, -0.5f, 0));
    auto& skid_box = skid.add_component<BoxCollider>();
    skid_box.set_size(Vec3(2, 0.2f, 1));
    GameObject& hook = engine.create_object("Hook", &heli);
    hook.transform().set_local_position(Vec3(0, -1.5f, 3));
    auto& hook_body = hook.add_component<Rigidbody>();
    auto& hook_box = hook.add_component<BoxCollider>();
    PhysicsProbe& on_heli = probe(heli);
    PhysicsProbe& on_skid = probe(skid);
    PhysicsProbe& on_ground = probe(*engine.find("/Ground"));

    EXPECT_EQ(skid_box.attached_rigidbody(), &rb);
    EXPECT_EQ(hook_box.attached_rigidbody(), &hook_body);
    steps(150);
    // The contact is told to the body's object and to the object holding the collider. Hook's
    // landing is absent from Heli's log, since Hook's collider counts for another body.
    EXPECT_EQ(on_heli.lines(), Lines{"collision_enter Ground"});
    EXPECT_EQ(on_skid.lines(), Lines{"collision_enter Ground"});
    EXPECT_EQ(on_heli.seen[0].this_collider, &skid_box);
    EXPECT_EQ(on_ground.count("collision_enter", "Skid"), 1);
    EXPECT_EQ(on_ground.count("collision_enter", "Hook"), 1);
    // The ground's log names the collider's object, while other_body is the body that owns it:
    // Heli's for Skid.
    for (const Seen& s : on_ground.seen)
        EXPECT_EQ(s.other_body, s.other == "Skid" ? &rb : &hook_body);
    // The skid is what holds the body up: 0.5 below its origin plus half its height.
    EXPECT_NEAR(heli.transform().position().y, 0.6f, 0.02f);
}

// The body enters both zones in the same step, and the checks count on A hearing of it before B
// and before the body itself.
TEST_F(Contacts, CallbacksMayHideDestroyAndCreateWhatTheyTouch) {
    GameObject& a = trigger_box("A", Vec3(0), Vec3(4));
    GameObject& b = trigger_box("B", Vec3(0), Vec3(4));
    PhysicsProbe& on_a = probe(a);
    PhysicsProbe& on_b = probe(b);
    Rigidbody& body = body_box("Body", Vec3(0), Vec3(1), 1, false);
    PhysicsProbe& on_body = probe(body.game_object());
    // The first enter hides the body: the rest of this step's callbacks about it are dropped.
    on_a.react = [&](PhysicsProbe&, const Seen& s) {
        if (s.what == "trigger_enter") body.game_object().set_active(false);
    };
    steps(3);
    EXPECT_EQ(on_a.lines(), Lines{"trigger_enter Body"});
    EXPECT_EQ(on_b.lines(), Lines{});
    EXPECT_EQ(on_body.lines(), Lines{});
    // Otherwise the returning body would be hidden again on its first enter, and B might not hear
    // of it.
    on_a.react = nullptr;
    body.game_object().set_active(true);
    steps(2);
    EXPECT_EQ(on_b.lines(), Lines{"trigger_enter Body"});

    // A missile that destroys itself on impact and leaves a new body behind.
    ground();
    Rigidbody& missile = body_sphere("Missile", Vec3(10, 3, 0));
    int hits = 0;
    probe(missile.game_object()).react = [&](PhysicsProbe& self, const Seen& s) {
        if (s.what != "collision_enter") return;
        ++hits;
        // The object is still read for its position after this call, so its removal has to wait at
        // least until the callback is over.
        engine.destroy(self.game_object());
        body_box("Wreck", self.transform().position(), Vec3(1));
    };
    steps(100);
    EXPECT_EQ(engine.find("/Missile"), nullptr);
    EXPECT_EQ(hits, 1);
    ASSERT_NE(engine.find("/Wreck"), nullptr);
    EXPECT_NEAR(engine.find("/Wreck")->transform().position().y, 0.5f, 0.05f);
}

// Looking only at where each step ends would miss the wall: the ball would be at z = 28 and then
// 32, while the wall fills 29.9 to 30.1. Unstopped, it would end at z = 80.
TEST_F(Contacts, AFastSmallBodyDoesNotPassThroughAThinWall) {
    GameObject& wall = static_box("Wall", Vec3(0, 0, 30), Vec3(10, 10, 0.2f));
    PhysicsProbe& on_wall = probe(wall);
    Rigidbody& missile = body_sphere("Missile", Vec3(0), 0.1f, 1, false);
    missile.set_velocity(Vec3(0, 0, 200));  // 4 m a step
    steps(20);
    EXPECT_EQ(on_wall.count("collision_enter", "Missile"), 1);
    EXPECT_LT(missile.position().z, 30);
}

TEST_F(Contacts, ASleepingLockedPropStopsWhatHitsItAndReportsTheHit) {
    ground();
    Rigidbody& prop = body_box("Prop", Vec3(0, 0.5f, 0), Vec3(1), 1, false);
    // With each axis locked the hit cannot shift the prop, which is why its position can be
    // compared exactly at the end.
    prop.set_constraints(RigidbodyConstraints::FreezeAll);
    prop.sleep();
    PhysicsProbe& on_prop = probe(prop.game_object());
    // Standing on the ground must not wake the prop, so that it is still asleep when the player is
    // dropped.
    steps(5);
    EXPECT_TRUE(prop.is_sleeping());
    Rigidbody& player = body_sphere("Player", Vec3(0, 4, 0));
    player.game_object().set_tag("Player");
    steps(150);
    // Woken by the hit, it may also notice the ground it stands on.
    ASSERT_EQ(on_prop.count("collision_enter", "Player"), 1);
    EXPECT_EQ(on_prop.count("collision_exit"), 0);
    EXPECT_NEAR(player.position().y, 1.5f, 0.02f);  // resting on top of the prop
    EXPECT_EQ(prop.position(), Vec3(0, 0.5f, 0));
}

// Holds its object level, keeping the heading: what a flight model does every step.
class Leveller : public Component {
    SKY_COMPONENT(Leveller)
public:
    // Pitch and roll are zeroed and only the Y angle is kept. Writing the rotation each step can
    // move the resting colliders by tiny amounts.
    void fixed_update() override {
        transform().set_local_rotation(quat_from_euler(Vec3(0, transform().local_euler_angles().y, 0)));
    }
};
SKY_REGISTER_COMPONENT(Leveller)

TEST_F(Contacts, ABodyOfSeveralCollidersRestingOnTheGroundStaysInContact) {
    // The contact's push takes the skid out to exactly zero depth; a level set a micrometre
    // higher must not end the contact.
    ground();
    GameObject& heli = engine.create_object("Heli");
    heli.transform().set_position(Vec3(0, 0.7f, 0));
    // This box spans y = 0.2 to 1.2 and the skid 0 to 0.2, so the body starts at its resting
    // height with only the skid on the ground.
    heli.add_component<BoxCollider>().set_size(Vec3(1, 1, 2));
    static_box("Skid", Vec3(0, 0.1f, 0), Vec3(1.2f, 0.2f, 2), &heli);  // 0.6 below the body
    heli.add_component<Rigidbody>().set_mass(100);
    heli.add_component<Leveller>();
    PhysicsProbe& on_heli = probe(heli);
    // Ten seconds at rest: a contact that flickered would leave extra exit and enter lines in the
    // log.
    steps(500);
    EXPECT_EQ(on_heli.lines(), Lines{"collision_enter Ground"});
    EXPECT_NEAR(heli.transform().position().y, 0.7f, 0.005f);
}

}  // namespace
}  // namespace sky::physics_test
