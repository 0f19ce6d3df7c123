/*
 * Keeps a rigid body's settings and passes its motion to the physics scene, which is reached
 * through proxy_. While there is no proxy, velocities and sleep live in the component's own fields
 * and forces are dropped. Forces and torques are reduced here to velocity changes, which the scene
 * gathers and applies at the start of the next fixed step. Position and rotation are written to
 * the transform, whose change event carries them on to the Bullet body. Centre of mass and inertia
 * come from the built body, so reading them may first flush pending changes.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/physics_scene.h"
#include "engine/physics/physics_world.h"

namespace sky {

using physics_detail::finite;

SKY_REGISTER_COMPONENT(Rigidbody)

void Rigidbody::declare(TypeBuilder<Rigidbody>& t) {
    // Loading writes these members directly, past the setters, so a rule added to a setter needs
    // its twin in awake().
    t.field("mass", &Rigidbody::mass_);
    t.field("drag", &Rigidbody::drag_);
    t.field("angular_drag", &Rigidbody::angular_drag_);
    t.field("use_gravity", &Rigidbody::use_gravity_);
    t.field("is_kinematic", &Rigidbody::is_kinematic_);
    t.field("interpolate", &Rigidbody::interpolate_);
    t.field("detect_collisions", &Rigidbody::detect_collisions_);
    t.field("freeze_position_x", &Rigidbody::freeze_position_x_);
    t.field("freeze_position_y", &Rigidbody::freeze_position_y_);
    t.field("freeze_position_z", &Rigidbody::freeze_position_z_);
    t.field("freeze_rotation_x", &Rigidbody::freeze_rotation_x_);
    t.field("freeze_rotation_y", &Rigidbody::freeze_rotation_y_);
    t.field("freeze_rotation_z", &Rigidbody::freeze_rotation_z_);
    t.field("solver_iterations", &Rigidbody::solver_iterations_);
    t.field("solver_velocity_iterations", &Rigidbody::solver_velocity_iterations_);
}

namespace {

std::string number(float v) { return std::to_string(v); }

std::string text(const Vec3& v) { return "(" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + ")"; }

}  // namespace

// The proxy refers back to this component, so one still held here has to leave the scene before
// the component's memory goes.
Rigidbody::~Rigidbody() {
    if (proxy_) proxy_->scene.remove_body(*this);
}

// Lifecycle ------------------------------------------------------------------------------------

void Rigidbody::awake() {
    // Content writes the fields directly: hold them to the same rules as the setters.
    std::string place = "Rigidbody on '" + game_object().path() + "': ";
    // The finiteness test is needed beside the comparison: NaN <= 0 is false, so a NaN mass would
    // otherwise pass. A mass above 0 is what lets add_linear divide by it unchecked.
    if (!std::isfinite(mass_) || mass_ <= 0) {
        Log::error(place + "mass " + number(mass_) + " must be a finite number above 0; using 1");
        mass_ = 1;
    }
    if (!std::isfinite(drag_) || drag_ < 0) {
        Log::error(place + "drag " + number(drag_) + " must be 0 or more; using 0");
        drag_ = 0;
    }
    if (!std::isfinite(angular_drag_) || angular_drag_ < 0) {
        Log::error(place + "angular drag " + number(angular_drag_) + " must be 0 or more; using 0.05");
        angular_drag_ = 0.05f;
    }
    if (solver_iterations_ < 1) {
        Log::error(place + "solver iterations must be 1 or more; using 6");
        solver_iterations_ = 6;
    }
    if (solver_velocity_iterations_ < 1) {
        Log::error(place + "solver velocity iterations must be 1 or more; using 1");
        solver_velocity_iterations_ = 1;
    }
}

void Rigidbody::on_enable() {
    want_transform_events(true);
    physics_world(engine()).scene().add_body(*this);
}

void Rigidbody::on_disable() {
    if (proxy_) proxy_->scene.remove_body(*this);
}

// The scene teleports the body to the transform's new pose. A body still marked build_dirty is
// skipped there, because its build reads the transform itself.
void Rigidbody::on_transform_changed() {
    if (proxy_) proxy_->scene.body_transform_changed(*proxy_);
}

void Rigidbody::on_transform_parent_changed() {
    if (proxy_) proxy_->scene.body_parent_changed(*proxy_);
}

// Settings -------------------------------------------------------------------------------------

void Rigidbody::settings_changed(bool rebuild) {
    // With rebuild true the body's build is redone, as for kinematic state, collision detection
    // and centre of mass; mass, gravity and constraints pass false. Without a proxy the fields
    // alone hold the change.
    if (proxy_) proxy_->scene.body_settings_changed(*proxy_, rebuild);
}

void Rigidbody::set_mass(float mass) {
    if (!std::isfinite(mass) || mass <= 0) {
        Log::error("Rigidbody on '" + game_object().path() + "': mass " + number(mass) +
                   " refused; it must be a finite number above 0");
        return;
    }
    mass_ = mass;
    settings_changed(false);
}

void Rigidbody::set_drag(float drag) {
    if (!std::isfinite(drag) || drag < 0) {
        Log::error("Rigidbody on '" + game_object().path() + "': drag " + number(drag) +
                   " refused; it must be 0 or more");
        return;
    }
    // The scene needs no notice: pre_step reads the drag afresh each step. A drag of 0.5 at a step
    // of 0.02 s scales the velocity by 1 - 0.01 = 0.99, and from 50 upwards the factor is 0, which
    // stops the body each step.
    drag_ = drag;
}

void Rigidbody::set_angular_drag(float drag) {
    if (!std::isfinite(drag) || drag < 0) {
        Log::error("Rigidbody on '" + game_object().path() + "': angular drag " + number(drag) +
                   " refused; it must be 0 or more");
        return;
    }
    angular_drag_ = drag;
}

void Rigidbody::set_use_gravity(bool on) {
    if (use_gravity_ == on) return;
    use_gravity_ = on;
    settings_changed(false);
}

void Rigidbody::set_is_kinematic(bool on) {
    if (is_kinematic_ == on) return;
    is_kinematic_ = on;
    settings_changed(true);
}

void Rigidbody::set_interpolate(bool on) {
    // Drawing blends an interpolating body's pose, so its renderers stop counting as still.
    if (on != interpolate_) transform().notify_watches();
    interpolate_ = on;
    // No step has the number -1, so previous_position() and previous_rotation() give the current
    // pose until a step writes a new pair. Otherwise a stale previous pose could be blended in.
    if (proxy_) proxy_->pose_step = -1;
}

void Rigidbody::set_detect_collisions(bool on) {
    if (detect_collisions_ == on) return;
    detect_collisions_ = on;
    settings_changed(true);
}

RigidbodyConstraints Rigidbody::constraints() const {
    using C = RigidbodyConstraints;
    C k = C::None;
    if (freeze_position_x_) k = k | C::FreezePositionX;
    if (freeze_position_y_) k = k | C::FreezePositionY;
    if (freeze_position_z_) k = k | C::FreezePositionZ;
    if (freeze_rotation_x_) k = k | C::FreezeRotationX;
    if (freeze_rotation_y_) k = k | C::FreezeRotationY;
    if (freeze_rotation_z_) k = k | C::FreezeRotationZ;
    return k;
}

// Replaces the whole set: an axis not named in k is released. The six flags are written before the
// single notice, so the scene sees them change together.
void Rigidbody::set_constraints(RigidbodyConstraints k) {
    using C = RigidbodyConstraints;
    freeze_position_x_ = has_all(k, C::FreezePositionX);
    freeze_position_y_ = has_all(k, C::FreezePositionY);
    freeze_position_z_ = has_all(k, C::FreezePositionZ);
    freeze_rotation_x_ = has_all(k, C::FreezeRotationX);
    freeze_rotation_y_ = has_all(k, C::FreezeRotationY);
    freeze_rotation_z_ = has_all(k, C::FreezeRotationZ);
    settings_changed(false);
}

void Rigidbody::set_freeze_rotation(bool on) {
    // Position locks survive and rotation locks are replaced. With position X and rotation Y
    // frozen, true gives position X plus the whole FreezeRotation set, and false leaves position X
    // alone.
    RigidbodyConstraints k = constraints() & RigidbodyConstraints::FreezePosition;
    set_constraints(on ? k | RigidbodyConstraints::FreezeRotation : k);
}

void Rigidbody::set_solver_iterations(int n) {
    if (n < 1) {
        Log::error("Rigidbody on '" + game_object().path() + "': solver iterations " + std::to_string(n) +
                   " refused; it must be 1 or more");
        return;
    }
    // Read by pre_step, which gives the whole world the largest count among the awake dynamic
    // bodies it visits: with one at 6 and one at 12, both are solved with 12.
    solver_iterations_ = n;
}

void Rigidbody::set_solver_velocity_iterations(int n) {
    if (n < 1) {
        Log::error("Rigidbody on '" + game_object().path() + "': solver velocity iterations " + std::to_string(n) +
                   " refused; it must be 1 or more");
        return;
    }
    solver_velocity_iterations_ = n;
}

// Motion ---------------------------------------------------------------------------------------

bool Rigidbody::accept_vector(const Vec3& v, const char* what) const {
    if (finite(v)) return true;
    Log::error("Rigidbody on '" + game_object().path() + "': " + what + " " + text(v) + " refused; it is not finite");
    return false;
}

Vec3 Rigidbody::velocity() const {
    // Forces added since the last step do not show here yet; they wait as pending changes until
    // pre_step adds them to Bullet's velocity.
    return proxy_ ? physics_detail::to_vec3(proxy_->rb->getLinearVelocity()) : velocity_;
}

Vec3 Rigidbody::angular_velocity() const {
    return proxy_ ? physics_detail::to_vec3(proxy_->rb->getAngularVelocity()) : angular_velocity_;
}

void Rigidbody::set_velocity(const Vec3& v) {
    // The vector is checked first, so a bad one is logged even on a kinematic body, where a good
    // one is silently ignored. The scene also wakes the body and zeroes the locked axes.
    if (!accept_vector(v, "velocity") || is_kinematic_) return;
    if (proxy_) proxy_->scene.set_velocity(*proxy_, v);
    else velocity_ = v;
}

void Rigidbody::set_angular_velocity(const Vec3& w) {
    if (!accept_vector(w, "angular velocity") || is_kinematic_) return;
    if (proxy_) proxy_->scene.set_angular_velocity(*proxy_, w);
    else angular_velocity_ = w;
}

Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::set_position(const Vec3& p) {
    if (accept_vector(p, "position")) transform().set_position(p);
}

// Moves a kinematic body without the push that set_position() causes. Bullet derives a kinematic
// body's velocity from the gap between its interpolation pose and its world pose, so closing that
// gap makes the move count as no motion. Other bodies need nothing more, since the teleport
// already sets both poses.
void Rigidbody::jump_to(const Vec3& p) {
    if (!accept_vector(p, "position")) return;
    transform().set_position(p);
    if (proxy_ && proxy_->rb && is_kinematic_) {
        // While build_dirty is set, the teleport returns early and the Bullet body still has its
        // old pose; the flush brings it up to date before that pose is copied.
        if (proxy_->build_dirty) proxy_->scene.flush();
        if (proxy_->rb) proxy_->rb->setInterpolationWorldTransform(proxy_->rb->getWorldTransform());
    }
}

void Rigidbody::set_rotation(const Quat& q) {
    // A quaternion of almost no length has no direction to normalise, so it names no rotation.
    if (!physics_detail::finite(q) || glm::length(q) < 1e-6f) {
        Log::error("Rigidbody on '" + game_object().path() + "': rotation refused; it is not a finite rotation");
        return;
    }
    transform().set_rotation(q);
}

Vec3 Rigidbody::center_of_mass() const {
    // With no proxy, an unset centre reads as zero, not as one worked out from colliders.
    if (!proxy_) return has_center_of_mass_ ? center_of_mass_ : Vec3(0);
    if (proxy_->build_dirty) proxy_->scene.flush();
    return proxy_->com;
}

void Rigidbody::set_center_of_mass(const Vec3& local) {
    if (!accept_vector(local, "centre of mass")) return;
    // A separate flag is needed because zero is itself a valid centre to ask for.
    has_center_of_mass_ = true;
    center_of_mass_ = local;
    settings_changed(true);
}

void Rigidbody::reset_center_of_mass() {
    has_center_of_mass_ = false;
    settings_changed(true);
}

// The local centre is turned but not scaled. At position (1, 0, 0), turned 90 degrees about z, a
// centre of (0, 1, 0) becomes (-1, 0, 0) and lands on the origin.
Vec3 Rigidbody::world_center_of_mass() const { return position() + rotation() * center_of_mass(); }

Vec3 Rigidbody::inertia_tensor() const {
    if (!proxy_) return Vec3(0.4f * mass_);
    if (proxy_->build_dirty) proxy_->scene.flush();
    // Inertia is stored per unit of mass, so a new mass shows here at once without a rebuild.
    return proxy_->unit_inertia * mass_;
}

// Forces ---------------------------------------------------------------------------------------

void Rigidbody::add_linear(const Vec3& force, ForceMode mode) {
    if (!proxy_ || is_kinematic_) return;
    float dt = engine().time().fixed_delta_time();
    Vec3 dv(0);
    // With a force of 10, mass 2 and a step of 0.02, the modes give 0.1, 0.2, 5 and 10 in this
    // order. The step is the fixed one, not the frame's, because the sum is applied once, in the
    // next fixed step.
    switch (mode) {
        case ForceMode::Force: dv = force * dt / mass_; break;
        case ForceMode::Acceleration: dv = force * dt; break;
        case ForceMode::Impulse: dv = force / mass_; break;
        case ForceMode::VelocityChange: dv = force; break;
    }
    proxy_->scene.add_velocity_change(*proxy_, dv, Vec3(0));
}

void Rigidbody::add_angular(const Vec3& torque, ForceMode mode) {
    if (!proxy_ || is_kinematic_) return;
    float dt = engine().time().fixed_delta_time();
    Vec3 dw(0);
    if (mode == ForceMode::Acceleration) dw = torque * dt;
    else if (mode == ForceMode::VelocityChange) dw = torque;
    else {
        // I⁻¹ in world axes: the body's principal axes are its object's axes.
        Vec3 inertia = inertia_tensor();
        Quat q = rotation();
        // The torque is turned into the body's axes, divided there axis by axis, and turned back.
        // With inertia (1, 2, 4) and a 90 degree turn about z, a world torque (0, 4, 0) acts along
        // local x and gives (0, 4, 0); unturned it would give (0, 2, 0).
        Vec3 local = glm::inverse(q) * torque;
        Vec3 dw_local = local / inertia;
        dw = q * dw_local;
        if (mode == ForceMode::Force) dw *= dt;
    }
    proxy_->scene.add_velocity_change(*proxy_, Vec3(0), dw);
}

void Rigidbody::add_force(const Vec3& force, ForceMode mode) {
    if (accept_vector(force, "force")) add_linear(force, mode);
}

void Rigidbody::add_relative_force(const Vec3& force, ForceMode mode) {
    // The rotation is taken at the moment of the call; turning the body later does not redirect
    // the force.
    if (accept_vector(force, "force")) add_linear(rotation() * force, mode);
}

void Rigidbody::add_torque(const Vec3& torque, ForceMode mode) {
    if (accept_vector(torque, "torque")) add_angular(torque, mode);
}

void Rigidbody::add_relative_torque(const Vec3& torque, ForceMode mode) {
    if (accept_vector(torque, "torque")) add_angular(rotation() * torque, mode);
}

void Rigidbody::add_force_at_position(const Vec3& force, const Vec3& world_point, ForceMode mode) {
    // Both vectors are checked before either part is applied, so a bad point cannot leave the push
    // without its turn.
    if (!accept_vector(force, "force") || !accept_vector(world_point, "force position")) return;
    add_linear(force, mode);
    // The lever arm runs from the centre of mass, so a force through it adds no spin. A force (0,
    // 10, 0) applied 2 along x gives the torque (0, 0, 20).
    add_angular(glm::cross(world_point - world_center_of_mass(), force), mode);
}

void Rigidbody::add_explosion_force(float strength, const Vec3& centre, float radius, float upwards_modifier,
                                    ForceMode mode) {
    if (!std::isfinite(strength) || !finite(centre) || !std::isfinite(radius) || radius < 0 ||
        !std::isfinite(upwards_modifier)) {
        Log::error("Rigidbody on '" + game_object().path() + "': explosion refused (strength " + number(strength) +
                   ", centre " + text(centre) + ", radius " + number(radius) + ", upwards modifier " +
                   number(upwards_modifier) + "); each must be finite and the radius 0 or more");
        return;
    }
    if (!proxy_ || is_kinematic_) return;
    Vec3 com = world_center_of_mass();
    float distance = glm::length(com - centre);
    float falloff = 1;
    // A radius of 0 means no limit and no falloff: the full strength applies at whatever distance.
    if (radius > 0) {
        if (distance > radius) return;
        falloff = 1 - distance / radius;
    }
    // Only the direction uses the lowered centre; the falloff keeps the true distance. With
    // strength 100, radius 12, modifier 4 and the body 3 along x, the falloff is 0.75, the
    // direction (0.6, 0.8, 0) and the force (45, 60, 0).
    Vec3 from = centre - Vec3(0, upwards_modifier, 0);
    Vec3 dir = com - from;
    float len = glm::length(dir);
    // A body right at the lowered centre has no direction to be pushed in, so it goes straight up
    // instead of dividing by zero.
    dir = len > 1e-6f ? dir / len : Vec3(0, 1, 0);
    add_linear(dir * (strength * falloff), mode);
}

// Sleep ----------------------------------------------------------------------------------------

void Rigidbody::sleep() {
    // The scene also drops pending velocity changes, so forces added earlier in the same step are
    // lost.
    if (proxy_) proxy_->scene.sleep(*proxy_);
    else sleeping_ = true;
}

void Rigidbody::wake_up() {
    if (proxy_) proxy_->scene.wake(*proxy_);
    else sleeping_ = false;
}

bool Rigidbody::is_sleeping() const { return proxy_ ? proxy_->scene.is_sleeping(*proxy_) : sleeping_; }

// Interpolation --------------------------------------------------------------------------------

Vec3 Rigidbody::previous_position() const {
    // The stored pose counts only if the latest step wrote it. A body that did not move in that
    // step gets its current pose for both ends, and so is drawn still.
    if (proxy_ && interpolate_ && proxy_->pose_step == proxy_->scene.step_count()) return proxy_->prev_position;
    return position();
}

Quat Rigidbody::previous_rotation() const {
    if (proxy_ && interpolate_ && proxy_->pose_step == proxy_->scene.step_count()) return proxy_->prev_rotation;
    return rotation();
}

Vec3 Rigidbody::interpolated_position(float alpha) const {
    // std::clamp would let a NaN through, so a non-finite alpha is taken as 1, the current pose.
    // With x going from 2 to 4, an alpha of 0.25 gives 2.5.
    float t = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
    return glm::mix(previous_position(), position(), t);
}

Quat Rigidbody::interpolated_rotation(float alpha) const {
    float t = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
    // slerp turns at an even rate along the shorter arc, which a plain mix of the components would
    // not.
    return glm::slerp(previous_rotation(), rotation(), t);
}

}  // namespace sky
