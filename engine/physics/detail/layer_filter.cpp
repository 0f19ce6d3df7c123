// Which layers may touch: the broadphase filter asks before a pair forms, the compound hooks
// before two child shapes are tested, and the contact scan drops what was already there when
// a layer or the matrix changed. Layers are read from the objects each time, so pairs that
// form always see the layers of now; the copies kept on the proxies only show what changed.
#include "engine/physics/detail/layer_filter.h"

#include <bit>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/physics_scene.h"

namespace sky::physics_detail {
namespace {

std::uint32_t bit_of(const ColliderProxy& c) {
    return c.component ? 1u << c.component->game_object().layer() : 0u;
}

const ColliderProxy* collider_of(const btCollisionShape* shape) {
    auto* tag = static_cast<const ObjectTag*>(shape->getUserPointer());
    return tag && tag->kind == ObjectTag::Kind::collider ? static_cast<const ColliderProxy*>(tag) : nullptr;
}

// Shapes the engine did not build (query probes) have no collider and are let through.
bool child_shapes_meet(const btCollisionShape* a, const btCollisionShape* b) {
    const ColliderProxy* ca = collider_of(a);
    const ColliderProxy* cb = collider_of(b);
    return !ca || !cb || ca->scene.colliders_meet(*ca, *cb);
}

}  // namespace

void install_child_filters() {
    gCompoundChildShapePairCallback = child_shapes_meet;
    gCompoundCompoundChildShapePairCallback = child_shapes_meet;
}

std::uint32_t PhysicsScene::live_layers(const ObjectTag& tag) const {
    if (tag.kind == ObjectTag::Kind::collider) return bit_of(static_cast<const ColliderProxy&>(tag));
    std::uint32_t bits = 0;
    for (const ColliderProxy* c : static_cast<const BodyProxy&>(tag).solids) bits |= bit_of(*c);
    return bits;
}

bool PhysicsScene::objects_meet(const ObjectTag& a, const ObjectTag& b) const {
    if (!any_ignored_) return true;
    std::uint32_t theirs = live_layers(b);
    for (std::uint32_t mine = live_layers(a); mine; mine &= mine - 1)
        if (layer_matrix_.mask(std::countr_zero(mine)) & theirs) return true;
    return false;
}

bool PhysicsScene::colliders_meet(const ColliderProxy& a, const ColliderProxy& b) const {
    if (!any_ignored_ || !a.component || !b.component) return true;
    return layer_matrix_.collides(a.component->game_object().layer(), b.component->game_object().layer());
}

void PhysicsScene::set_layer_collisions(const LayerCollisionMatrix& m) {
    if (m == layer_matrix_) return;
    layer_matrix_ = m;
    any_ignored_ = m != LayerCollisionMatrix();
    matrix_changed_ = true;
}

bool PhysicsScene::in_main_world(const btCollisionObject& object) const {
    auto* tag = static_cast<const ObjectTag*>(object.getUserPointer());
    if (!tag || !object.getBroadphaseHandle()) return false;
    Where w = tag->kind == ObjectTag::Kind::body ? static_cast<const BodyProxy*>(tag)->where
                                                  : static_cast<const ColliderProxy*>(tag)->where;
    return w == Where::main;
}

void PhysicsScene::queue_refilter(btCollisionObject& object) {
    for (btCollisionObject* o : refilter_queue_)
        if (o == &object) return;
    refilter_queue_.push_back(&object);
}

namespace {

// Drops the pairs the filter no longer lets form; with a handle, only that object's pairs.
struct DropRefused : btOverlapCallback {
    const btOverlapFilterCallback& filter;
    const btBroadphaseProxy* only;
    DropRefused(const btOverlapFilterCallback& f, const btBroadphaseProxy* h) : filter(f), only(h) {}
    bool processOverlap(btBroadphasePair& p) override {
        if (only && p.m_pProxy0 != only && p.m_pProxy1 != only) return false;
        return !filter.needBroadphaseCollision(p.m_pProxy0, p.m_pProxy1);
    }
};

// Offers the cache every pair of the object that the bounds allow: the cache runs the filter
// again and leaves a pair that is already there as it is.
struct FormAllowed : btBroadphaseAabbCallback {
    btBroadphaseProxy* handle;
    btOverlappingPairCache& cache;
    FormAllowed(btBroadphaseProxy* h, btOverlappingPairCache& c) : handle(h), cache(c) {}
    bool process(const btBroadphaseProxy* p) override {
        if (p != handle) cache.addOverlappingPair(handle, const_cast<btBroadphaseProxy*>(p));
        return true;
    }
};

}  // namespace

void PhysicsScene::form_pairs(btCollisionObject& object) {
    auto* tag = static_cast<ObjectTag*>(object.getUserPointer());
    if (!tag || !in_main_world(object)) return;
    tag->layers = live_layers(*tag);
    btBroadphaseProxy* handle = object.getBroadphaseHandle();
    FormAllowed form(handle, *broadphase_->getOverlappingPairCache());
    broadphase_->aabbTest(handle->m_aabbMin, handle->m_aabbMax, form);
}

void PhysicsScene::refilter(btCollisionObject& object) {
    if (!in_main_world(object)) return;
    DropRefused drop(*filter_, object.getBroadphaseHandle());
    broadphase_->getOverlappingPairCache()->processAllOverlappingPairs(&drop, dispatcher_.get());
    form_pairs(object);
}

void PhysicsScene::refilter_all() {
    DropRefused drop(*filter_, nullptr);
    broadphase_->getOverlappingPairCache()->processAllOverlappingPairs(&drop, dispatcher_.get());
    // Every pair has a body's shape or a body's trigger on one side at least, so forming pairs
    // from those sides finds all of them.
    for (auto& b : bodies_) {
        if (b->dead || b->where != Where::main) continue;
        form_pairs(*b->rb);
        for (ColliderProxy* t : b->triggers)
            if (t->object) form_pairs(*t->object);
    }
    // Pairs that rest (both sides asleep or static) are kept without being found again; the
    // ones that may no longer touch must end now, and a body that rested on the other side
    // must wake to pass through it.
    scratch_bodies_.clear();
    for (const PairKey& k : tracker_.pairs()) {
        auto lo = live_colliders_.find(k.lo), hi = live_colliders_.find(k.hi);
        if (lo == live_colliders_.end() || hi == live_colliders_.end()) continue;
        if (colliders_meet(*lo->second, *hi->second)) continue;
        for (ColliderProxy* c : {lo->second, hi->second}) {
            c->touched_step = step_ + 1;
            if (c->owner && c->owner->dynamic()) scratch_bodies_.push_back(c->owner);
        }
    }
    woken_scratch_.swap(scratch_bodies_);
    for (BodyProxy* b : woken_scratch_) wake(*b);
    woken_scratch_.clear();
}

void PhysicsScene::check_layers(BodyProxy& b) {
    if (live_layers(b) != b.layers) refilter(*b.rb);
    for (ColliderProxy* t : b.triggers)
        if (t->object && live_layers(*t) != t->layers) refilter(*t->object);
}

}  // namespace sky::physics_detail
