/*
 * Builds small physics scenes, drives them one fixed step at a time and writes down what the
 * physics reports. The scene helpers make an object, place it and give it a collider; those for
 * bodies add a Rigidbody with its mass and gravity set, and without one the object is static. When
 * a callback reaches the probe, record appends an entry to seen and then runs react. The counts
 * and lines are read from that list.
 */
#include "tests/engine/physics/physics_fixture.h"

#include <algorithm>

#include "engine/time/clock.h"

namespace sky::physics_test {

SKY_REGISTER_COMPONENT(PhysicsProbe)

int PhysicsProbe::count(const std::string& what) const {
    return static_cast<int>(std::count_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.what == what; }));
}

int PhysicsProbe::count(const std::string& what, const std::string& other) const {
    return static_cast<int>(
        std::count_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.what == what && s.other == other; }));
}

std::vector<std::string> PhysicsProbe::lines() const {
    std::vector<std::string> out;
    for (const Seen& s : seen) out.push_back(s.what + " " + s.other);
    return out;
}

void PhysicsProbe::record(const char* what, const Collision& c) {
    // Name and tag are copied as strings and stay readable after the other object is gone; the
    // body and collider are plain pointers, valid only while their owners live.
    seen.push_back({what, c.game_object().name(), c.tag(), c.rigidbody(), &c.this_collider(), c.contacts,
                    c.relative_velocity});
    // The entry is stored first, so react can already count it. The reference points into seen, so
    // react must not use it after causing another record, which may move the list.
    if (react) react(*this, seen.back());
}

void PhysicsProbe::record(const char* what, Collider& other) {
    // Triggers supply no contacts, own collider or relative velocity, so those fields stay empty,
    // null and zero.
    seen.push_back({what, other.game_object().name(), other.game_object().tag(), other.attached_rigidbody(), nullptr,
                    {}, Vec3(0)});
    if (react) react(*this, seen.back());
}

void PhysicsTest::steps(int n) {
    for (int i = 0; i < n; ++i) engine.frame(Clock::fixed_step);
}

GameObject& PhysicsTest::static_box(const std::string& name, const Vec3& position, const Vec3& size,
                                    GameObject* parent) {
    GameObject& o = engine.create_object(name, parent);
    o.transform().set_position(position);
    o.add_component<BoxCollider>().set_size(size);
    return o;
}

GameObject& PhysicsTest::trigger_box(const std::string& name, const Vec3& position, const Vec3& size) {
    GameObject& o = static_box(name, position, size);
    o.get_component<BoxCollider>()->set_is_trigger(true);
    return o;
}

Rigidbody& PhysicsTest::body_box(const std::string& name, const Vec3& position, const Vec3& size, float mass,
                                 bool gravity) {
    GameObject& o = engine.create_object(name);
    o.transform().set_position(position);
    o.add_component<BoxCollider>().set_size(size);
    auto& rb = o.add_component<Rigidbody>();
    rb.set_mass(mass);
    rb.set_use_gravity(gravity);
    return rb;
}

Rigidbody& PhysicsTest::body_sphere(const std::string& name, const Vec3& position, float radius, float mass,
                                    bool gravity) {
    GameObject& o = engine.create_object(name);
    o.transform().set_position(position);
    o.add_component<SphereCollider>().set_radius(radius);
    auto& rb = o.add_component<Rigidbody>();
    rb.set_mass(mass);
    rb.set_use_gravity(gravity);
    return rb;
}

GameObject& PhysicsTest::ground() {
    GameObject& g = static_box("Ground", Vec3(0, -0.5f, 0), Vec3(200, 1, 200));
    g.set_tag("Ground");
    return g;
}

}  // namespace sky::physics_test
