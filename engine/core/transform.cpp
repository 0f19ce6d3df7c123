/*
 * Keeps local position, rotation and scale as the source and works out world values from them on
 * demand. Setters store local values and end in a dirty mark that runs down the subtree and tells
 * watches; most then notify listening components as well. Getters refresh the cached values
 * through the parent chain, and the world matrix has its own flag so that it is built only when
 * asked for.
 */
#include "engine/core/transform.h"

#include <cstring>

#include "engine/core/game_object.h"

namespace sky {

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::set_parent(Transform* parent, bool keep_world) {
    owner_.set_parent(parent ? &parent->game_object() : nullptr, keep_world);
}

void Transform::set_local_position(const Vec3& p) {
    local_position_ = p;
    changed();
}

void Transform::set_local_rotation(const Quat& q) {
    local_rotation_ = glm::normalize(q);
    changed();
}

void Transform::set_local_scale(const Vec3& s) {
    local_scale_ = s;
    changed();
}

namespace {
// Starts at 0 and is raised before use, so the first stamp handed out is 1.
std::uint64_t next_stamp = 0;  // one sequence for every transform: stamps never repeat
}

void Transform::recompute() const {
    // The same arithmetic, in the same order, as walking the chain each time.
    const Transform* p = parent();
    if (p) {
        // This call must come first: it refreshes the parent, and the next two lines read the
        // parent's cached fields directly.
        world_position_ = Vec3(p->local_to_world() * Vec4(local_position_, 1.0f));
        world_rotation_ = p->world_rotation_ * local_rotation_;
        // Scales multiply axis by axis and ignore rotation, so under a turned child this can
        // differ from the stretch in the matrix.
        world_scale_ = p->world_scale_ * local_scale_;
    } else {
        world_position_ = local_position_;
        world_rotation_ = local_rotation_;
        world_scale_ = local_scale_;
    }
    stamp_ = ++next_stamp;
    dirty_ = false;
}

// Stopping at a dirty transform relies on no clean child sitting below it. recompute keeps that
// true by bringing the parent up to date before the child becomes clean.
void Transform::mark_dirty() {
    if (dirty_) return;  // its subtree is dirty already (and its watches were told)
    dirty_ = true;
    matrix_dirty_ = true;
    if (watch_) watch_->transform_moved();
    for (std::size_t i = 0; i < owner_.child_count(); ++i) owner_.child(i)->transform_.mark_dirty();
}

// Unlike mark_dirty, this does not stop at transforms that are already dirty, so it reaches each
// watch in the subtree.
void Transform::notify_watches() {
    if (watch_) watch_->transform_moved();
    for (std::size_t i = 0; i < owner_.child_count(); ++i) owner_.child(i)->transform_.notify_watches();
}

// Compared bit for bit (not ==) so that the matrix kept is exactly the one trs_matrix would
// make now: a sign of zero or a NaN counts as a change.
const Mat4& Transform::local_matrix() const {
    if (std::memcmp(&matrix_position_, &local_position_, sizeof(Vec3)) != 0 ||
        std::memcmp(&matrix_rotation_, &local_rotation_, sizeof(Quat)) != 0 ||
        std::memcmp(&matrix_scale_, &local_scale_, sizeof(Vec3)) != 0) {
        local_matrix_ = trs_matrix(local_position_, local_rotation_, local_scale_);
        // Remembering the inputs lets local_matrix notice changes itself, so setters need not
        // invalidate it.
        matrix_position_ = local_position_;
        matrix_rotation_ = local_rotation_;
        matrix_scale_ = local_scale_;
    }
    return local_matrix_;
}

Mat4 Transform::local_to_world() const {
    refresh();
    // Reading only a leaf's position builds its parent's matrix but not its own; that waits until
    // here.
    if (matrix_dirty_) {
        const Mat4& local = local_matrix();
        const Transform* p = parent();
        world_ = p ? p->local_to_world() * local : local;
        matrix_dirty_ = false;
    }
    return world_;
}

// The inverse is not cached, so keep the result when converting many points.
Mat4 Transform::world_to_local() const { return glm::inverse(local_to_world()); }

Vec3 Transform::position() const {
    refresh();
    return world_position_;
}

Quat Transform::rotation() const {
    refresh();
    return world_rotation_;
}

Vec3 Transform::lossy_scale() const {
    refresh();
    return world_scale_;
}

Vec3 Transform::transform_point(const Vec3& local) const { return Vec3(local_to_world() * Vec4(local, 1.0f)); }

Vec3 Transform::inverse_transform_point(const Vec3& world) const {
    return Vec3(world_to_local() * Vec4(world, 1.0f));
}

void Transform::set_position(const Vec3& p) {
    const Transform* parent_t = parent();
    // Under an unrotated parent at (10, 0, 0) with scale 2, world (14, 0, 0) becomes local (2, 0,
    // 0).
    local_position_ = parent_t ? parent_t->inverse_transform_point(p) : p;
    changed();
}

void Transform::set_rotation(const Quat& q) {
    const Transform* parent_t = parent();
    // World rotation is parent times local, so the parent's inverse goes on the left.
    local_rotation_ = glm::normalize(parent_t ? glm::inverse(parent_t->rotation()) * q : q);
    changed();
}

void Transform::set_position_and_rotation(const Vec3& p, const Quat& q) {
    const Transform* parent_t = parent();
    local_position_ = parent_t ? parent_t->inverse_transform_point(p) : p;
    local_rotation_ = glm::normalize(parent_t ? glm::inverse(parent_t->rotation()) * q : q);
    // Called once after both values are stored, so listeners never see the new position with the
    // old rotation.
    changed();
}

// Watches still hear of the move through mark_dirty, but components get no on_transform_changed
// call.
void Transform::set_world_pose_silently(const Vec3& p, const Quat& q) {
    const Transform* parent_t = parent();
    local_position_ = parent_t ? parent_t->inverse_transform_point(p) : p;
    local_rotation_ = glm::normalize(parent_t ? glm::inverse(parent_t->rotation()) * q : q);
    mark_dirty();
}

void Transform::rotate(const Vec3& euler_degrees, bool in_world) {
    Quat r = quat_from_euler(euler_degrees);
    // Multiplying on the left turns about world axes, on the right about the object's own axes.
    if (in_world) set_rotation(r * rotation());
    else set_local_rotation(local_rotation_ * r);
}

void Transform::rotate_around(const Vec3& point, const Vec3& axis, float degrees) {
    Quat r = quat_angle_axis(degrees, axis);
    // The offset from the point is turned and added back: (1, 0, 0) turned 90 degrees about +Y
    // around the origin lands on (0, 0, -1).
    Vec3 p = point + r * (position() - point);
    set_position_and_rotation(p, r * rotation());
}

void Transform::look_at(const Vec3& target, const Vec3& world_up) {
    Vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (glm::length(dir) < 1e-6f) return;
    set_rotation(quat_look_rotation(dir, world_up));
}

void Transform::translate(const Vec3& delta, bool in_world) {
    // A local delta is rotated but not scaled: (0, 0, 1) moves one world unit whatever the
    // object's scale.
    set_position(position() + (in_world ? delta : rotation() * delta));
}

namespace {

void notify_subtree(GameObject& o) {
    // A zero count skips only this object's components; listeners may still sit further down.
    if (o.transform_listener_count() > 0) {
        for (const auto& c : o.components())
            if (c->wants_transform_events() && c->is_active_and_enabled()) c->on_transform_changed();
    }
    for (std::size_t i = 0; i < o.child_count(); ++i) notify_subtree(*o.child(i));
}

}  // namespace

void Transform::changed() {
    // Marked before the callbacks, so a listener that reads its world position gets the new one.
    mark_dirty();
    if (owner_.subtree_has_transform_listeners()) notify_subtree(owner_);
}

}  // namespace sky
