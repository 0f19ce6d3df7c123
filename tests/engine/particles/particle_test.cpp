// Particle emission counts and the collision reports of particles hitting the world.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/core/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_world.h"
#include "engine/physics/box_collider.h"
#include "engine/reflect/type_builder.h"
#include "tests/support/engine_fixture.h"

namespace sky::test {

// Records each report with the fixed step it came in.
class ParticleHitProbe : public Component {
    SKY_COMPONENT(ParticleHitProbe)
public:
    std::vector<std::pair<std::int64_t, std::string>> hits;
    void on_particle_collision(GameObject& other) override {
        hits.emplace_back(engine().time().fixed_step_count(), other.name());
    }
};
SKY_REGISTER_COMPONENT(ParticleHitProbe)

namespace {

struct Particles : EngineFixture {
    ParticleSystem& emitter(const char* name = "Emitter") {
        GameObject& o = engine.create_object(name);
        auto& ps = o.add_component<ParticleSystem>();
        ps.start_lifetime = 100;
        ps.max_particles = 100000;
        return ps;
    }
    // Runs whole fixed steps of 0.02 s (frames of exactly one step each).
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.frame(0.02);
    }
    GameObject& wall(const char* name, Vec3 at, Vec3 size) {
        GameObject& o = engine.create_object(name);
        o.transform().set_position(at);
        o.add_component<BoxCollider>().set_size(size);
        o.add_component<ParticleHitProbe>();
        return o;
    }
};

TEST_F(Particles, RateTimesTimeCarriesFractionsOver) {
    struct Case {
        float rate;
        int steps;
        int expected;
    };
    const Case cases[] = {
        {10, 50, 10},      // 0.2 a step, and 0.02 s is not exact in binary
        {12.5f, 100, 25},  // 0.25 a step
        {0.3f, 500, 3},    // one every 3.33 s
        {1000, 25, 500},   // 20 a step
        {7, 1, 0},         // 0.14 so far: nothing yet
    };
    for (const Case& c : cases) {
        ParticleSystem& ps = emitter();
        ps.rate_over_time = c.rate;
        steps(c.steps);
        EXPECT_EQ(ps.particle_count(), c.expected) << c.rate << " a second for " << c.steps << " steps";
        engine.destroy(ps.game_object());
        steps(1);
    }
}

TEST_F(Particles, StopPlayEmitAndTheLimits) {
    ParticleSystem& ps = emitter();
    ps.rate_over_time = 50;  // one a step
    steps(10);
    EXPECT_TRUE(ps.is_playing());
    EXPECT_EQ(ps.particle_count(), 10);
    ps.stop();
    steps(10);
    EXPECT_FALSE(ps.is_playing());
    EXPECT_EQ(ps.particle_count(), 10);  // the live ones fly on
    ps.emit(5);
    EXPECT_EQ(ps.particle_count(), 15);  // at once, even stopped
    ps.max_particles = 18;
    ps.play();
    steps(10);
    EXPECT_EQ(ps.particle_count(), 18);
    ps.clear();
    EXPECT_EQ(ps.particle_count(), 0);
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSystem& ps = emitter();
    ps.start_lifetime = 0.5f;
    ps.rate_over_time = 10;
    steps(100);
    // Steady state: rate times lifetime alive, give or take the one being born or dying.
    EXPECT_NEAR(ps.particle_count(), 5, 1);
    ps.stop();
    steps(26);
    EXPECT_EQ(ps.particle_count(), 0);
}

TEST_F(Particles, GravityAndWorldSpace) {
    ParticleSystem& ps = emitter();
    ps.stop();
    ps.start_speed = 0;
    ps.shape_radius = 0;
    ps.gravity_modifier = 2;
    ps.emit(1);
    steps(50);  // 1 s under twice the gravity
    EXPECT_NEAR(ps.particles()[0].position.y, -0.5f * 2 * 9.81f, 0.5f);
    // World-space particles stay where they are when the emitter moves.
    ps.transform().set_position({10, 0, 0});
    steps(1);
    EXPECT_NEAR(ps.particles()[0].position.x, 0, 1e-4);
}

TEST_F(Particles, EachObjectHitIsReportedOncePerStepToBothSides) {
    wall("Wall", {0, 0, 3}, {4, 4, 0.2f});
    ParticleSystem& ps = emitter();
    ps.game_object().add_component<ParticleHitProbe>();
    ps.stop();
    ps.collision = true;
    ps.shape_angle = 0;
    ps.shape_radius = 0.5f;
    ps.start_speed = 10;
    steps(1);  // the wall joins the physics world at the next step
    ps.emit(200);  // all cross the wall in the same step
    steps(30);
    const auto& on_emitter = ps.game_object().get_component<ParticleHitProbe>()->hits;
    const auto& on_wall = engine.find("/Wall")->get_component<ParticleHitProbe>()->hits;
    ASSERT_EQ(on_emitter.size(), 1u);
    EXPECT_EQ(on_emitter[0].second, "Wall");
    ASSERT_EQ(on_wall.size(), 1u);
    EXPECT_EQ(on_wall[0].second, "Emitter");
    EXPECT_EQ(on_wall[0].first, on_emitter[0].first);
    EXPECT_EQ(ps.particle_count(), 0);  // hitting kills by default
}

TEST_F(Particles, ReportsComeOnEveryStepWithHitsAndBouncersLive) {
    wall("Left", {-3, 0, 0}, {0.2f, 20, 20});
    wall("Right", {3, 0, 0}, {0.2f, 20, 20});
    ParticleSystem& ps = emitter();
    ps.game_object().add_component<ParticleHitProbe>();
    ps.collision = true;
    ps.collision_kills = false;
    ps.bounce = 1;
    ps.shape = ParticleShape::Sphere;
    ps.shape_radius = 0;
    ps.start_speed = 8;
    ps.rate_over_time = 2000;
    steps(60);
    const auto& hits = ps.game_object().get_component<ParticleHitProbe>()->hits;
    std::map<std::pair<std::int64_t, std::string>, int> per_step;
    for (const auto& h : hits) ++per_step[h];
    for (const auto& [key, n] : per_step) EXPECT_EQ(n, 1) << key.second << " at step " << key.first;
    auto steps_hitting = [&](const char* name) {
        int n = 0;
        for (const auto& [key, count] : per_step) n += key.second == name;
        return n;
    };
    EXPECT_GT(steps_hitting("Left"), 20);  // particles reach the walls on many steps
    EXPECT_GT(steps_hitting("Right"), 20);
    EXPECT_EQ(ps.particle_count(), 60 * 40);  // bouncing, none died
    for (const Particle& p : ps.particles()) {
        EXPECT_LT(std::fabs(p.position.x), 3.0f) << "a particle went through a wall";
        if (std::fabs(p.position.x) >= 3.0f) break;
    }
}

TEST_F(Particles, HiddenEmittersNeitherMoveNorReport) {
    wall("Wall", {0, 0, 3}, {4, 4, 0.2f});
    ParticleSystem& ps = emitter();
    ps.collision = true;
    ps.shape_angle = 0;
    ps.start_speed = 10;
    ps.rate_over_time = 100;
    steps(5);
    ps.game_object().set_active(false);
    int before = ps.particle_count();
    steps(20);
    EXPECT_EQ(ps.particle_count(), before);
    EXPECT_TRUE(engine.find("/Wall")->get_component<ParticleHitProbe>()->hits.empty());
}

// The box drawing uses is kept between steps and made on the way through a step: whatever
// happened last (steps with deaths and bounces, an emit, a clear, the emitter moving), it is the
// box around every particle and where it was, half a particle out, as worked out afresh.
TEST_F(Particles, TheirBoxIsAlwaysTheBoxAroundThemAsTheyStand) {
    wall("Floor", {0, -2, 0}, {40, 0.2f, 40});
    for (bool world : {true, false}) {
        ParticleSystem& ps = emitter(world ? "World" : "Local");
        ps.world_space = world;
        ps.rate_over_time = 200;
        ps.start_lifetime = 0.3f;
        ps.start_size = 0.5f;
        ps.gravity_modifier = 1;
        ps.collision = true;
        ps.collision_kills = false;
        ps.transform().set_euler_angles({60, 0, 0});
        auto expected = [&] {
            const Transform& t = ps.transform();
            const Mat4 to_world = trs_matrix(t.position(), t.rotation(), Vec3(1));
            auto at = [&](const Vec3& p) { return world ? p : Vec3(to_world * Vec4(p, 1.0f)); };
            Bounds b = Bounds::around(at(ps.particles().front().position));
            for (const Particle& p : ps.particles()) {
                b.encapsulate(at(p.position));
                b.encapsulate(at(p.previous));
            }
            b.expand(0.25f);
            return b;
        };
        const std::function<void()> changes[] = {
            [&] { steps(1); },
            [&] { steps(12); },  // some die, some bounce off the floor
            [&] { ps.transform().set_position({3, 1, -2}); },
            [&] { ps.emit(3); },  // in world space: away from the rest
            [&] { steps(1); },
            [&] {
                ps.clear();
                ps.emit(2);
            },
            [&] { ps.transform().set_euler_angles({0, 90, 0}); },
        };
        int k = 0;
        for (const auto& change : changes) {
            change();
            ASSERT_GT(ps.particle_count(), 0) << k;
            const Bounds want = expected();
            for (int twice = 0; twice < 2; ++twice) {
                const Bounds got = ps.compute_bounds(ps.transform().local_to_world());
                EXPECT_EQ(got.min, want.min) << (world ? "world" : "local") << " space, change " << k;
                EXPECT_EQ(got.max, want.max) << (world ? "world" : "local") << " space, change " << k;
            }
            ++k;
        }
        engine.destroy_immediate(ps.game_object());
    }
}

}  // namespace
}  // namespace sky::test
