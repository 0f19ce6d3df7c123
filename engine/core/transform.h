#pragma once
// Placement of a game object: local position, rotation and scale relative to its parent, and
// the world placement derived from the chain of parents.
#include <cstdint>

#include "engine/core/math.h"

namespace sky {

class GameObject;

// Told when a watched transform's world placement may have changed, or its object's layer: the
// render system keeps still renderers in a spatial grid and must hear when one moves.
class TransformWatch {
public:
    virtual void transform_moved() = 0;

protected:
    ~TransformWatch() = default;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& game_object() const { return owner_; }
    Transform* parent() const;
    void set_parent(Transform* parent, bool keep_world = true);

    const Vec3& local_position() const { return local_position_; }
    const Quat& local_rotation() const { return local_rotation_; }
    const Vec3& local_scale() const { return local_scale_; }
    Vec3 local_euler_angles() const { return quat_to_euler(local_rotation_); }
    void set_local_position(const Vec3& p);
    void set_local_rotation(const Quat& q);
    void set_local_euler_angles(const Vec3& degrees) { set_local_rotation(quat_from_euler(degrees)); }
    void set_local_scale(const Vec3& s);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 euler_angles() const { return quat_to_euler(rotation()); }
    Vec3 lossy_scale() const;
    void set_position(const Vec3& p);
    void set_rotation(const Quat& q);
    void set_euler_angles(const Vec3& degrees) { set_rotation(quat_from_euler(degrees)); }
    void set_position_and_rotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * vec3_forward; }
    Vec3 right() const { return rotation() * vec3_right; }
    Vec3 up() const { return rotation() * vec3_up; }

    Mat4 local_to_world() const;
    Mat4 world_to_local() const;
    Vec3 transform_point(const Vec3& local) const;
    Vec3 inverse_transform_point(const Vec3& world) const;
    Vec3 transform_direction(const Vec3& local) const { return rotation() * local; }
    Vec3 inverse_transform_direction(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    // Rotates about its own axes (degrees), or about world axes when in_world.
    void rotate(const Vec3& euler_degrees, bool in_world = false);
    void rotate_around(const Vec3& point, const Vec3& axis, float degrees);
    void look_at(const Vec3& target, const Vec3& world_up = vec3_up);
    void translate(const Vec3& delta, bool in_world = false);

    // Sets the pose without telling listeners (a physics body writing its own pose back).
    void set_world_pose_silently(const Vec3& p, const Quat& q);

    // Counts the changes of the world placement: equal stamps, same placement (renderers keep
    // their world boxes by it). Moving a parent moves the stamps of its whole subtree.
    std::uint64_t world_stamp() const {
        refresh();
        return stamp_;
    }

    // Marks this transform and its subtree for recomputation (after the parent chain changed).
    void mark_dirty();

    // One watch per transform; null when none.
    TransformWatch* watch() const { return watch_; }
    void set_watch(TransformWatch* watch) { watch_ = watch; }
    // Tells every watch on this transform and beneath it that what it follows has changed.
    void notify_watches();

private:
    friend class GameObject;
    friend class Cloner;
    friend class Engine;
    friend class SceneBuilder;
    void changed();
    void refresh() const {
        if (dirty_) recompute();
    }
    void recompute() const;
    const Mat4& local_matrix() const;

    GameObject& owner_;
    Vec3 local_position_{0, 0, 0};
    Quat local_rotation_{1, 0, 0, 0};
    Vec3 local_scale_{1, 1, 1};
    // The world placement, derived from the parent chain on demand and kept until a local
    // placement on the chain changes. A dirty transform has a dirty subtree.
    mutable Mat4 world_{1.0f};
    mutable Quat world_rotation_{1, 0, 0, 0};
    mutable Vec3 world_position_{0, 0, 0};
    mutable Vec3 world_scale_{1, 1, 1};
    // The local placement's own matrix and the placement it was made from, bit for bit: a child
    // carried by a moving parent is remade from it without turning its rotation into a matrix.
    mutable Mat4 local_matrix_{1.0f};
    mutable Vec3 matrix_position_{0, 0, 0};
    mutable Quat matrix_rotation_{1, 0, 0, 0};
    mutable Vec3 matrix_scale_{1, 1, 1};
    mutable std::uint64_t stamp_ = 0;
    mutable bool dirty_ = true;         // position, rotation and scale
    mutable bool matrix_dirty_ = true;  // the matrix, made only when asked for
    TransformWatch* watch_ = nullptr;
};

}  // namespace sky
