#pragma once
// An engine whose frames are one fixed step long, with helpers that build small physics scenes
// and a probe component that records the physics callbacks its object receives.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/reflect/type_builder.h"
#include "tests/support/engine_fixture.h"

namespace sky::physics_test {

// What one callback told its receiver.
struct Seen {
    std::string what;   // "collision_enter", "collision_exit", "trigger_enter", "trigger_exit"
    std::string other;  // the other object's name
    std::string tag;
    Rigidbody* other_body = nullptr;
    Collider* this_collider = nullptr;
    std::vector<ContactPoint> contacts;
    Vec3 relative_velocity{0, 0, 0};
};

class PhysicsProbe : public Component {
    SKY_COMPONENT(PhysicsProbe)
public:
    std::vector<Seen> seen;
    // Runs after each recorded callback (tests that hide or destroy from inside one).
    std::function<void(PhysicsProbe&, const Seen&)> react;

    int count(const std::string& what) const;
    int count(const std::string& what, const std::string& other) const;
    // "trigger_enter Body" lines in order.
    std::vector<std::string> lines() const;

    void on_collision_enter(const Collision& c) override { record("collision_enter", c); }
    void on_collision_exit(const Collision& c) override { record("collision_exit", c); }
    void on_trigger_enter(Collider& other) override { record("trigger_enter", other); }
    void on_trigger_exit(Collider& other) override { record("trigger_exit", other); }

private:
    void record(const char* what, const Collision& c);
    void record(const char* what, Collider& other);
};

class PhysicsTest : public test::EngineFixture {
protected:
    // Refusals are expected here; the capture below still sees every line.
    PhysicsTest() { Log::set_console(false); }
    ~PhysicsTest() override { Log::set_console(true); }

    PhysicsWorld& world() { return physics_world(engine); }
    // n frames, each exactly one fixed step.
    void steps(int n = 1);

    GameObject& static_box(const std::string& name, const Vec3& position, const Vec3& size,
                           GameObject* parent = nullptr);
    GameObject& trigger_box(const std::string& name, const Vec3& position, const Vec3& size);
    // A dynamic body with a box collider.
    Rigidbody& body_box(const std::string& name, const Vec3& position, const Vec3& size = Vec3(1), float mass = 1,
                        bool gravity = true);
    Rigidbody& body_sphere(const std::string& name, const Vec3& position, float radius = 0.5f, float mass = 1,
                           bool gravity = true);
    // A ground slab with its top face at y = 0, tagged "Ground".
    GameObject& ground();
    PhysicsProbe& probe(GameObject& o) { return o.add_component<PhysicsProbe>(); }

    LogCapture log;
};

}  // namespace sky::physics_test
