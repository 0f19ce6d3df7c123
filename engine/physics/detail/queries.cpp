// Ray casts and overlap tests over both worlds (parked sleepers are still there to be hit).
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/physics_scene.h"
#include "engine/physics/rigidbody.h"

namespace sky::physics_detail {
namespace {

// Answers ray casts and sphere overlaps against two Bullet worlds, the stepped one and the one for
// resting bodies. Both queries flush pending changes first, then run one callback object through
// the two worlds, so results merge as they arrive and layer and trigger filters apply alike. A ray
// cast is cut down to the worlds' joint bounds before Bullet sees it. It can also borrow a region
// gathered earlier, whose leaf lists count only while both broadphase revisions still match;
// otherwise it takes the full tree walk.
std::string text(const Vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Shifting a 32-bit mask by a negative amount or by 32 and more is undefined, so a layer outside
// 0..31 matches no mask. Mask 5 (binary 101) accepts layers 0 and 2.
bool layer_in(std::uint32_t mask, const Collider& c) {
    int layer = c.game_object().layer();
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

// The stretch [t_in, t_out] of the ray (from its origin on) inside the box lo..hi; false when
// the ray misses the box.
bool clip_to_box(const Vec3& origin, const Vec3& dir, const Vec3& lo, const Vec3& hi, float& t_in, float& t_out) {
    // Starting at 0 drops what lies behind the origin: a box wholly behind ends with a negative
    // t_out and counts as a miss.
    t_in = 0;
    t_out = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        // Dividing by a component this small could give infinity or NaN. The ray runs parallel to
        // this pair of faces, so it only has to start between them.
        if (std::fabs(dir[i]) < 1e-12f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return false;
            continue;
        }
        float a = (lo[i] - origin[i]) / dir[i];
        float b = (hi[i] - origin[i]) / dir[i];
        // A negative direction meets the upper face first. From 10 along -1 through 0..4, a is 10
        // and b is 6; swapped, the stretch is 6..10.
        if (a > b) std::swap(a, b);
        t_in = std::max(t_in, a);
        t_out = std::min(t_out, b);
    }
    return t_out >= t_in;
}

// Room around a box for the rounding in Bullet's ray-box test: a leaf that box misses by this
// much is one no ray inside the box can reach.
Vec3 rounding_margin(const Vec3& lo, const Vec3& hi) {
    float extent = std::max({std::fabs(lo.x), std::fabs(lo.y), std::fabs(lo.z), std::fabs(hi.x), std::fabs(hi.y), std::fabs(hi.z)});
    // The second term follows the size of the coordinates, as float rounding does: a largest
    // coordinate of 1000 gives 0.01 + 0.01 = 0.02 on every side.
    return Vec3(0.01f + 1e-5f * extent);
}

bool reportable(const ColliderProxy& c, std::uint32_t mask, bool triggers) {
    return c.component && layer_in(mask, *c.component) && (!c.trigger || triggers);
}

// Whether a ray with this mask could report any collider of the proxy's object: Bullet's exact
// shape test, the ray's dear part, is left out for the others.
bool any_reportable(const btBroadphaseProxy& p, std::uint32_t mask, bool triggers) {
    if (p.m_collisionFilterGroup == 0) return false;
    auto* object = static_cast<const btCollisionObject*>(p.m_clientObject);
    auto* tag = object ? static_cast<const ObjectTag*>(object->getUserPointer()) : nullptr;
    if (!tag) return false;
    if (tag->kind == ObjectTag::Kind::collider) return reportable(static_cast<const ColliderProxy&>(*tag), mask, triggers);
    for (const ColliderProxy* c : static_cast<const BodyProxy&>(*tag).solids)
        if (reportable(*c, mask, triggers)) return true;
    return false;
}

// Whether any leaf touching the box holds something the ray could report.
bool touches_reportable(const std::vector<const void*>& leaves, const btVector3& lo, const btVector3& hi,
                        std::uint32_t mask, bool triggers) {
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (const void* p : leaves) {
        auto* leaf = static_cast<const btDbvtNode*>(p);
        if (Intersect(leaf->volume, box) && any_reportable(*static_cast<const btBroadphaseProxy*>(leaf->data), mask, triggers))
            return true;
    }
    return false;
}

class NearestHit : public btCollisionWorld::RayResultCallback {
public:
    NearestHit(const PhysicsScene& scene, std::uint32_t mask, bool triggers)
        : scene_(scene), mask_(mask), triggers_(triggers) {}

    // An object none of whose colliders this ray could report is passed by before Bullet's shape
    // test, with the same rules addSingleResult applies to each hit.
    bool needsCollision(btBroadphaseProxy* p) const override { return any_reportable(*p, mask_, triggers_); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        // Compound shapes report the child they hit as the triangle index.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* c = scene_.collider_at(r.m_collisionObject, child);
        if (!c || !reportable(*c, mask_, triggers_) || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        normal = normal_in_world ? r.m_hitNormalLocal
                                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }

    ColliderProxy* hit = nullptr;
    btVector3 normal{0, 1, 0};

private:
    const PhysicsScene& scene_;
    std::uint32_t mask_;
    bool triggers_;
};

// Collects the collider behind each reported contact point. One collider can be reported several
// times, so the list may hold repeats, which overlap_sphere removes.
class Overlaps : public btCollisionWorld::ContactResultCallback {
public:
    Overlaps(const PhysicsScene& scene, const btCollisionObject& probe, std::uint32_t mask, bool triggers,
             std::vector<ColliderProxy*>& out)
        : scene_(scene), probe_(probe), mask_(mask), triggers_(triggers), out_(out) {}

    bool needsCollision(btBroadphaseProxy* p) const override { return p->m_collisionFilterGroup != 0; }

    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // The probe may come as either object of the pair. The child index has to be taken from
        // the same side as the other object, or a compound would name the wrong collider.
        bool probe_first = w0->getCollisionObject() == &probe_;
        const btCollisionObject* other = probe_first ? w1->getCollisionObject() : w0->getCollisionObject();
        ColliderProxy* c = scene_.collider_at(other, probe_first ? i1 : i0);
        if (c && c->component && layer_in(mask_, *c->component) && (!c->trigger || triggers_)) out_.push_back(c);
        return 0;
    }

private:
    const PhysicsScene& scene_;
    const btCollisionObject& probe_;
    std::uint32_t mask_;
    bool triggers_;
    std::vector<ColliderProxy*>& out_;
};

}  // namespace

// Gives the box around both worlds, or false with a zero box when neither holds an object.
bool PhysicsScene::world_bounds(btVector3& lo, btVector3& hi) const {
    lo = hi = btVector3(0, 0, 0);
    // object_count includes static colliders kept out of Bullet's list, so a world made only of
    // those does not pass for empty.
    bool any = world_->object_count() > 0 || resting_world_->getNumCollisionObjects() > 0;
    if (!any) return false;
    broadphase_->getBroadphaseAabb(lo, hi);
    if (resting_world_->getNumCollisionObjects() > 0) {
        btVector3 rlo, rhi;
        resting_broadphase_->getBroadphaseAabb(rlo, rhi);
        // With the main world empty, its box is no real bound: merging would stretch the result
        // towards it, so the resting box replaces it.
        if (world_->object_count() > 0) {
            lo.setMin(rlo);
            hi.setMax(rhi);
        } else {
            lo = rlo;
            hi = rhi;
        }
    }
    return true;
}

bool PhysicsScene::near_region_leaf(const RayRegion& region, const Vec3& origin, const Vec3& reach,
                                    std::uint32_t layer_mask, bool hit_triggers) const {
    // The whole ray, end to end (the clipping in raycast can only shorten it), grown by the
    // rounding of that clipped ray and then by Bullet's.
    btVector3 lo, hi;
    float extent = 0;
    for (int i = 0; i < 3; ++i) {
        float a = origin[i], b = origin[i] + reach[i];
        lo[i] = std::min(a, b);
        hi[i] = std::max(a, b);
        extent = std::max({extent, std::fabs(lo[i]), std::fabs(hi[i])});
    }
    const float margin = 0.01f + 1e-5f * extent;
    for (int i = 0; i < 3; ++i) {
        lo[i] -= 0.1f * margin;
        hi[i] += 0.1f * margin;
        if (!(lo[i] >= region.lo_[i] && hi[i] <= region.hi_[i])) return true;  // not the region's to answer
        lo[i] -= margin;
        hi[i] += margin;
    }
    return touches_reportable(region.main_, lo, hi, layer_mask, hit_triggers) ||
           (resting_count_ > 0 && touches_reportable(region.resting_, lo, hi, layer_mask, hit_triggers));
}

void PhysicsScene::gather_ray_region(const Vec3& lo, const Vec3& hi, RayRegion& region) {
    // Pending changes must reach the trees first: flushed later, they could change the revisions
    // and make the new region stale at once.
    flush();
    region.lo_ = lo;
    region.hi_ = hi;
    region.main_.clear();
    region.resting_.clear();
    // Bullet's box test on a ray is exact only to rounding: the leaves are gathered from a
    // slightly bigger box, so none a ray inside lo..hi can reach is left out.
    Vec3 margin = rounding_margin(lo, hi);
    btVector3 world_lo, world_hi;
    region.world_any_ = world_bounds(world_lo, world_hi);
    region.world_lo_ = to_vec3(world_lo);
    region.world_hi_ = to_vec3(world_hi);
    // An inverted or non-finite box gathers nothing and leaves the region unusable; raycast still
    // accepts it and walks the whole tree.
    bool ordered = glm::all(glm::lessThanEqual(lo, hi)) && finite(lo) && finite(hi);
    if (ordered) {
        broadphase_->gather(to_bt(lo - margin), to_bt(hi + margin), region.main_);
        resting_broadphase_->gather(to_bt(lo - margin), to_bt(hi + margin), region.resting_);
    }
    // The lists hold bare pointers to tree nodes, so they may be followed only while these
    // revisions still match.
    region.main_revision_ = broadphase_->revision();
    region.resting_revision_ = resting_broadphase_->revision();
    // Past a few dozen candidates Bullet's own walk costs no more.
    constexpr std::size_t worth = 48;
    region.usable_ = ordered && region.main_.size() + region.resting_.size() <= worth;
}

std::optional<RaycastHit> PhysicsScene::raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                                                std::uint32_t layer_mask, bool hit_triggers, const RayRegion* region) {
    const float direction_length = glm::length(direction);
    if (!finite(origin) || !finite(direction) || direction_length < 1e-12f) {
        Log::error("raycast refused: origin " + text(origin) + " and direction " + text(direction) +
                   " must be finite, with a direction that is not zero");
        return std::nullopt;
    }
    if (std::isnan(max_distance) || max_distance < 0) {
        Log::error("raycast refused: max_distance " + std::to_string(max_distance) + " must be 0 or more");
        return std::nullopt;
    }
    flush();
    // A region gathered since the last change already knows the world's bounds.
    const bool current = region && region->usable_ && region->main_revision_ == broadphase_->revision() &&
                         region->resting_revision_ == resting_broadphase_->revision();
    if (current && std::isfinite(max_distance) && !near_region_leaf(*region, origin, direction * (max_distance / direction_length), layer_mask, hit_triggers))
        return std::nullopt;
    Vec3 dir = glm::normalize(direction);
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    if (current) {
        if (!region->world_any_) return std::nullopt;
        lo = to_bt(region->world_lo_);
        hi = to_bt(region->world_hi_);
    } else if (!world_bounds(lo, hi)) {
        return std::nullopt;
    }
    // The part of the ray outside the world's bounds can hit nothing; leaving it out keeps
    // Bullet's hit fraction precise for rays that start far away or never end.
    float t_in = 0, t_out = 0;
    if (!clip_to_box(origin, dir, to_vec3(lo) - Vec3(1), to_vec3(hi) + Vec3(1), t_in, t_out)) return std::nullopt;
    float end = std::min(max_distance, t_out);
    if (!(end > t_in)) return std::nullopt;
    float length = end - t_in;
    Vec3 start = origin + dir * t_in;
    btVector3 from = to_bt(start), to = to_bt(start + dir * length);
    NearestHit cb(*this, layer_mask, hit_triggers);
    Vec3 stop = start + dir * length;
    Vec3 ray_lo = glm::min(start, stop), ray_hi = glm::max(start, stop);
    bool through_region = current && glm::all(glm::greaterThanEqual(ray_lo, region->lo_)) &&
                          glm::all(glm::lessThanEqual(ray_hi, region->hi_));
    if (through_region) {
        broadphase_->use_leaves(&region->main_);
        resting_broadphase_->use_leaves(&region->resting_);
    }
    world_->rayTest(from, to, cb);
    if (resting_count_ > 0) resting_world_->rayTest(from, to, cb);
    if (through_region) {
        broadphase_->use_leaves(nullptr);
        resting_broadphase_->use_leaves(nullptr);
    }
    if (!cb.hit) return std::nullopt;
    RaycastHit hit;
    hit.distance = t_in + cb.m_closestHitFraction * length;
    hit.point = start + dir * (cb.m_closestHitFraction * length);
    hit.normal = glm::normalize(to_vec3(cb.normal));
    hit.collider = cb.hit->component;
    hit.rigidbody = cb.hit->owner ? cb.hit->owner->component : nullptr;
    return hit;
}

std::vector<Collider*> PhysicsScene::overlap_sphere(const Vec3& center, float radius, std::uint32_t layer_mask,
                                                    bool hit_triggers) {
    std::vector<Collider*> result;
    if (!finite(center) || !std::isfinite(radius) || radius < 0) {
        Log::error("overlap_sphere refused: centre " + text(center) + " and radius " + std::to_string(radius) +
                   " must be finite, with a radius of 0 or more");
        return result;
    }
    flush();
    // Radius 0 is allowed and asks about a point; the sphere still gets a tiny size.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is not added to either world; it and its shape live on the stack just for the two
    // contact tests.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
    std::vector<ColliderProxy*> found;
    Overlaps cb(*this, probe, layer_mask, hit_triggers, found);
    world_->contactTest(&probe, cb);
    if (resting_count_ > 0) resting_world_->contactTest(&probe, cb);
    // Sorting by serial brings repeats together, which unique relies on, and makes the order
    // independent of the order of contacts.
    std::sort(found.begin(), found.end(),
              [](const ColliderProxy* a, const ColliderProxy* b) { return a->serial < b->serial; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    result.reserve(found.size());
    for (ColliderProxy* c : found) result.push_back(c->component);
    return result;
}

}  // namespace sky::physics_detail
