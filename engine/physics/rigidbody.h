#pragma once
// A rigid body: puts its object under the physics simulation. Colliders on the object and on
// its children (down to the next rigid body) make up its shape, its centre of mass and its
// inertia. A kinematic body is moved by its transform and pushes dynamic bodies; a dynamic one
// is moved by forces, gravity and contacts, and writes its pose back after every fixed step.
//
// Setting the object's position or rotation (world or local, or a parent's) moves the body at
// once and keeps its velocity: a teleport. Angular velocities are in radians per second.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/force_mode.h"
#include "engine/physics/rigidbody_constraints.h"
#include "engine/reflect/type_builder.h"

namespace sky {

namespace physics_detail {
struct BodyProxy;
class PhysicsScene;
}  // namespace physics_detail

class Rigidbody : public Component {
    SKY_COMPONENT(Rigidbody)
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    // Settings. Bad values (not finite, mass not above 0, drag below 0, iterations below 1)
    // are refused with one log line and the old value stays.
    float mass() const { return mass_; }
    void set_mass(float mass);
    float drag() const { return drag_; }
    void set_drag(float drag);
    float angular_drag() const { return angular_drag_; }
    void set_angular_drag(float drag);
    bool use_gravity() const { return use_gravity_; }
    void set_use_gravity(bool on);
    bool is_kinematic() const { return is_kinematic_; }
    void set_is_kinematic(bool on);
    bool interpolate() const { return interpolate_; }
    void set_interpolate(bool on);
    // Off: the body's colliders take part in no contact, trigger or query.
    bool detect_collisions() const { return detect_collisions_; }
    void set_detect_collisions(bool on);
    RigidbodyConstraints constraints() const;
    void set_constraints(RigidbodyConstraints constraints);
    void set_freeze_rotation(bool on);
    // Stored per body. Bullet solves the whole world with one count: each step uses the largest
    // solver_iterations among the bodies awake in it. Velocity iterations have no Bullet
    // counterpart and are kept only so content can set and read them.
    int solver_iterations() const { return solver_iterations_; }
    void set_solver_iterations(int n);
    int solver_velocity_iterations() const { return solver_velocity_iterations_; }
    void set_solver_velocity_iterations(int n);

    // Motion.
    Vec3 velocity() const;
    void set_velocity(const Vec3& v);
    Vec3 angular_velocity() const;
    void set_angular_velocity(const Vec3& w);
    Vec3 position() const;
    void set_position(const Vec3& p);
    // Puts the object at p as if it had been there all along. A kinematic body turns a move of
    // its transform into speed, pushing what it meets and dragging what is hinged to it; a jump
    // made with this gives it none.
    void jump_to(const Vec3& p);
    Quat rotation() const;
    void set_rotation(const Quat& q);

    // Mass distribution: from the colliders (uniform density) unless set. The centre of mass is
    // relative to the object's position, along its axes, in metres; the inertia tensor is the
    // diagonal about it, along the same axes.
    Vec3 center_of_mass() const;
    void set_center_of_mass(const Vec3& local);
    void reset_center_of_mass();
    Vec3 world_center_of_mass() const;
    Vec3 inertia_tensor() const;

    // Forces and torques, applied at the next fixed step (see ForceMode). Kinematic bodies
    // ignore them. Each call wakes the body.
    void add_force(const Vec3& force, ForceMode mode = ForceMode::Force);
    void add_relative_force(const Vec3& force, ForceMode mode = ForceMode::Force);
    void add_torque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void add_relative_torque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void add_force_at_position(const Vec3& force, const Vec3& world_point, ForceMode mode = ForceMode::Force);
    // A push from a point: the centre is first moved down by upwards_modifier; the push points
    // from there to the body's centre of mass, with strength falling linearly from full at the
    // centre to 0 at radius (distance measured from the unmoved centre), and nothing beyond.
    // A radius of 0 reaches everywhere with full strength.
    void add_explosion_force(float strength, const Vec3& centre, float radius, float upwards_modifier = 0,
                             ForceMode mode = ForceMode::Force);

    void sleep();
    void wake_up();
    bool is_sleeping() const;

    // With interpolate on: the pose after the previous fixed step and after the latest one, so
    // drawing can blend between them (alpha 0 = previous, 1 = latest).
    Vec3 previous_position() const;
    Quat previous_rotation() const;
    Vec3 interpolated_position(float alpha) const;
    Quat interpolated_rotation(float alpha) const;

    static void declare(TypeBuilder<Rigidbody>& t);

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_transform_changed() override;
    void on_transform_parent_changed() override;

private:
    friend class physics_detail::PhysicsScene;
    friend struct physics_detail::BodyProxy;

    bool accept_vector(const Vec3& v, const char* what) const;
    void add_linear(const Vec3& world_force, ForceMode mode);
    void add_angular(const Vec3& world_torque, ForceMode mode);
    void settings_changed(bool rebuild);

    float mass_ = 1;
    float drag_ = 0;
    float angular_drag_ = 0.05f;
    bool use_gravity_ = true;
    bool is_kinematic_ = false;
    bool interpolate_ = false;
    bool detect_collisions_ = true;
    bool freeze_position_x_ = false;
    bool freeze_position_y_ = false;
    bool freeze_position_z_ = false;
    bool freeze_rotation_x_ = false;
    bool freeze_rotation_y_ = false;
    bool freeze_rotation_z_ = false;
    int solver_iterations_ = 6;
    int solver_velocity_iterations_ = 1;
    bool has_center_of_mass_ = false;
    Vec3 center_of_mass_{0, 0, 0};
    // Kept while the body is out of the simulation (its object hidden).
    Vec3 velocity_{0, 0, 0};
    Vec3 angular_velocity_{0, 0, 0};
    bool sleeping_ = false;
    physics_detail::BodyProxy* proxy_ = nullptr;
};

}  // namespace sky
