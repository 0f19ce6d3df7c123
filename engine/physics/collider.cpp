/*
 * Links a collider component to the physics scene through its proxy. Enabling adds it to the
 * scene, and later edits, moves and parent changes are passed on only while a proxy exists;
 * without one, setters just store the value for later.
 */
#include "engine/physics/collider.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/physics_scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace sky {

SKY_REGISTER_COMPONENT(Collider)

Collider::~Collider() {
    // The scene must let go of both the proxy in use and the spare, since either may outlive this
    // component otherwise.
    if (proxy_) proxy_->scene.remove_collider(*this);
    if (spare_) spare_->scene.drop_spare(*this);
}

void Collider::set_is_trigger(bool on) {
    if (is_trigger_ == on) return;
    is_trigger_ = on;
    // Passes true, as a parent change does, where a plain shape edit passes false.
    if (proxy_) proxy_->scene.collider_changed(*proxy_, true);
}

void Collider::set_center(const Vec3& center) {
    if (!physics_detail::finite(center)) {
        Log::error(type().name + " on '" + game_object().path() + "': centre refused; it is not finite");
        return;
    }
    center_ = center;
    shape_changed();
}

void Collider::shape_changed() {
    if (proxy_) proxy_->scene.collider_changed(*proxy_, false);
}

bool Collider::accept_size(float v, const char* what) const {
    // The finite test is what stops infinity, which would pass v >= 0. Zero is accepted.
    if (std::isfinite(v) && v >= 0) return true;
    Log::error(type().name + " on '" + game_object().path() + "': " + what + " " + std::to_string(v) +
               " refused; it must be a finite number, 0 or more");
    return false;
}

bool Collider::accept_size(const Vec3& v, const char* what) const {
    if (physics_detail::finite(v) && v.x >= 0 && v.y >= 0 && v.z >= 0) return true;
    Log::error(type().name + " on '" + game_object().path() + "': " + what + " (" + std::to_string(v.x) + ", " +
               std::to_string(v.y) + ", " + std::to_string(v.z) + ") refused; each part must be finite, 0 or more");
    return false;
}

// The search starts at the collider's own object, so the nearest body wins. A disabled body is
// passed over and the walk goes on: with one on the parent and an enabled one on the grandparent,
// the grandparent's is returned.
Rigidbody* Collider::attached_rigidbody() const {
    for (GameObject* o = &game_object(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* r = dynamic_cast<Rigidbody*>(c.get()); r && r->is_active_and_enabled()) return r;
    return nullptr;
}

void Collider::awake() {
    // One that starts disabled (a prop waiting to be seen) gets its proxy made now, at load,
    // rather than in the frame that enables it.
    if (!enabled()) physics_world(engine()).scene().prepare_spare(*this);
}

void Collider::on_enable() {
    want_transform_events(true);
    physics_world(engine()).scene().add_collider(*this);
}

void Collider::on_disable() {
    if (proxy_) proxy_->scene.remove_collider(*this);
}

void Collider::on_transform_changed() {
    if (proxy_) proxy_->scene.collider_transform_changed(*proxy_);
}

void Collider::on_transform_parent_changed() {
    if (proxy_) proxy_->scene.collider_changed(*proxy_, true);
}

}  // namespace sky
