// One fixed step: pending changes, velocity changes and drag, Bullet's step, poses written
// back, parking of new sleepers, then contacts and callbacks.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/physics_scene.h"
#include "engine/physics/rigidbody.h"

namespace sky::physics_detail {
namespace {

int depth_of(const BodyProxy& b) {
    int d = 0;
    for (const GameObject* o = b.component->game_object().parent(); o; o = o->parent()) ++d;
    return d;
}

// Bullet's default when no awake body asks for a count.
constexpr int default_iterations = 10;

}  // namespace

void PhysicsScene::step(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    dt_ = dt;
    ++step_;
    flush();
    pre_step(dt);
    // Exactly one internal Bullet step per fixed step, of exactly dt: no sub-stepping and no
    // interpolation of its own, so results depend only on the sequence of steps.
    world_->stepSimulation(dt, 0, dt);
    tidy_fixed_tree();
    post_step();
    scan_contacts();
    deliver_events();
}

void PhysicsScene::tidy_fixed_tree() {
    // Objects that stay still move into the broadphase's tree of fixed leaves, which Bullet then
    // re-balances a percent of its leaves per step for a hundred steps. When a whole scene's worth
    // joins at once (a load), do those same passes now instead of through its first hundred
    // steps; one sleeper joining keeps Bullet's gradual way.
    constexpr int many = 256;
    const int leaves = broadphase_->m_sets[1].m_leaves;
    if (broadphase_->m_fixedleft > 0 && leaves - fixed_settled_ >= many) {
        broadphase_->m_sets[1].optimizeIncremental(broadphase_->m_fixedleft);
        broadphase_->changed();
        broadphase_->m_fixedleft = 0;
    }
    if (broadphase_->m_fixedleft == 0 || leaves < fixed_settled_) fixed_settled_ = leaves;
}

void PhysicsScene::watch(BodyProxy& b) {
    if (b.in_watch || b.dead) return;
    b.in_watch = true;
    watch_.push_back(&b);
}

void PhysicsScene::on_body_moved(BodyProxy& b) {
    // Awake again (a contact woke it): a sleep asked for earlier no longer stands.
    b.sleep_requested = false;
    moved_.push_back(&b);
    if (b.nested_under_body) moved_nested_ = true;
}

void PhysicsScene::pre_step(float dt) {
    int iterations = 0;
    for (std::size_t i = 0; i < watch_.size(); ++i) {
        BodyProxy& b = *watch_[i];
        if (b.dead || b.where != Where::main || b.kinematic()) continue;
        btRigidBody& rb = *b.rb;
        bool pending = b.pending_dv != Vec3(0) || b.pending_dw != Vec3(0);
        if (pending) rb.activate(true);
        if (!rb.isActive()) continue;
        const Rigidbody& r = *b.component;
        // Drag, the common engine rule v ← v·max(0, 1 − drag·dt), is applied here by the engine
        // before the step's forces; Bullet's own damping (v·(1 − d)^dt) is kept at 0.
        btVector3 v = rb.getLinearVelocity() * std::max(0.0f, 1.0f - r.drag() * dt);
        btVector3 w = rb.getAngularVelocity() * std::max(0.0f, 1.0f - r.angular_drag() * dt);
        if (pending) {
            v += to_bt(b.pending_dv) * b.linear_factor;
            w += to_bt(b.pending_dw) * b.angular_factor;
            b.pending_dv = b.pending_dw = Vec3(0);
        }
        rb.setLinearVelocity(v);
        rb.setAngularVelocity(w);
        b.pre_step_velocity = to_vec3(v);
        b.pre_step_stamp = step_;
        iterations = std::max(iterations, r.solver_iterations());
    }
    // A body that changed layer sorts out its pairs before it can meet anything.
    if (any_ignored_)
        for (BodyProxy* b : watch_)
            if (!b->dead && b->where == Where::main && b->rb->isActive()) check_layers(*b);
    // A body per-body iteration count can only act through the world-wide one.
    world_->getSolverInfo().m_numIterations = iterations > 0 ? iterations : default_iterations;

    if (resting_count_ > 0) {
        std::size_t n = watch_.size();
        for (std::size_t i = 0; i < n; ++i) {
            BodyProxy& b = *watch_[i];
            if (!b.dead && b.where == Where::main && b.dynamic() && b.rb->isActive()) unpark_near_moving(b, dt);
        }
        for (std::size_t i = 0; i < kinematic_moved_.size(); ++i) {
            BodyProxy& b = *kinematic_moved_[i];
            if (!b.dead && b.where == Where::main) unpark_near_moving(b, dt);
        }
    }
    kinematic_moved_.clear();
}

void PhysicsScene::post_step() {
    // Parents first, so a body beneath another lands at its own simulated pose. Bodies at one
    // depth do not affect each other's write-back, so their order does not matter.
    if (moved_nested_)
        std::sort(moved_.begin(), moved_.end(),
                  [](const BodyProxy* a, const BodyProxy* b) { return depth_of(*a) < depth_of(*b); });
    for (BodyProxy* b : moved_) write_back(*b);
    for (BodyProxy* b : moved_)
        if (b->has_nested) sync_nested(*b);
    for (BodyProxy* b : moved_) watch(*b);
    moved_.clear();
    moved_nested_ = false;

    // Bodies that fell asleep (or were put to sleep) leave for the resting world; a body brought
    // back by a neighbour waits a while first, so one passing by does not churn it.
    constexpr std::int64_t hold_steps = 50;
    std::size_t out = 0;
    for (BodyProxy* b : watch_) {
        bool keep = false;
        if (!b->dead && b->where == Where::main) {
            if (b->rb->isActive()) keep = true;
            else if (parkable(*b)) {
                if (step_ - b->unparked_step >= hold_steps) parking_.push_back(b);
                else keep = true;
            }
        }
        if (keep) watch_[out++] = b;
        else b->in_watch = false;
    }
    watch_.resize(out);
    park_all();
}

void PhysicsScene::write_back(BodyProxy& b) {
    btRigidBody& rb = *b.rb;
    const btTransform& t = rb.getWorldTransform();
    Transform& tr = b.component->transform();
    if (!finite(t) || !finite(rb.getLinearVelocity()) || !finite(rb.getAngularVelocity())) {
        Log::error("Rigidbody on '" + b.component->game_object().path() +
                   "' reached a pose that is not finite; it is put back where it was, at rest");
        btTransform back;
        if (!pose_of(b, back)) back.setIdentity();
        rb.setWorldTransform(back);
        rb.setInterpolationWorldTransform(back);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        return;
    }
    Quat q = glm::normalize(to_quat(t.getRotation()));
    Vec3 p = to_vec3(t.getOrigin()) - q * b.com;
    if (b.component->interpolate()) {
        b.prev_position = tr.position();
        b.prev_rotation = tr.rotation();
        b.pose_step = step_;
    }
    tr.set_world_pose_silently(p, q);
    b.moved_step = step_;
    // Bullet filters torques through the angular factor before the world inertia tensor, which
    // can mix axes on a turned body: keep locked axes exactly still.
    const btVector3& k = b.angular_factor;
    if ((k.x() == 0 || k.y() == 0 || k.z() == 0) && !(k.x() == 0 && k.y() == 0 && k.z() == 0))
        rb.setAngularVelocity(rb.getAngularVelocity() * k);
    place_triggers(b);
}

void PhysicsScene::sync_nested(BodyProxy& b) {
    // Bodies beneath a body that moved went along with their parent's transform: ones that
    // did not move by themselves this step follow it like a teleport.
    struct Walk {
        PhysicsScene& scene;
        BodyProxy& top;
        void visit(GameObject& o) {
            for (std::size_t i = 0; i < o.child_count(); ++i) {
                GameObject& c = *o.child(i);
                if (Rigidbody* r = c.get_component<Rigidbody>(); r && r->proxy_ && r->proxy_ != &top &&
                                                                  r->proxy_->moved_step != scene.step_)
                    scene.teleport_from_transform(*r->proxy_);
                visit(c);
            }
        }
    };
    Walk{*this, b}.visit(b.component->game_object());
}

void PhysicsScene::body_transform_changed(BodyProxy& b) { teleport_from_transform(b); }

void PhysicsScene::teleport_from_transform(BodyProxy& b) {
    if (b.build_dirty || b.dead) return;  // the build reads the transform itself
    btTransform pose;
    if (!pose_of(b, pose)) {
        Log::error("Rigidbody on '" + b.component->game_object().path() +
                   "' was given a position or rotation that is not finite; the body stays where it was");
        return;
    }
    b.touched_step = step_ + 1;
    if (b.component->interpolate()) {
        // Drawing jumps to where the body was put instead of sliding there.
        b.prev_position = b.component->transform().position();
        b.prev_rotation = b.component->transform().rotation();
    }
    btRigidBody& rb = *b.rb;
    if (b.where == Where::resting) unpark(b, false);
    if (b.kinematic()) {
        // The step turns the move into the kinematic body's velocity, so it pushes what it meets.
        rb.setWorldTransform(pose);
        if (b.where == Where::main) {
            rb.activate(true);
            world_->updateSingleAabb(&rb);
            if (b.kinematic_moved_stamp != step_) {
                b.kinematic_moved_stamp = step_;
                kinematic_moved_.push_back(&b);
            }
            watch(b);
        }
    } else {
        rb.setWorldTransform(pose);
        rb.setInterpolationWorldTransform(pose);
        if (b.where == Where::main) {
            world_->updateSingleAabb(&rb);
            wake(b);
        }
    }
    place_triggers(b);
}

// Body state from the component ------------------------------------------------------------------

void PhysicsScene::wake(BodyProxy& b) {
    b.sleep_requested = false;
    if (b.where == Where::resting) unpark(b, true);
    else if (b.where == Where::main) {
        b.rb->activate(true);
        watch(b);
    }
}

void PhysicsScene::sleep(BodyProxy& b) {
    b.sleep_requested = true;
    b.pending_dv = b.pending_dw = Vec3(0);
    if (b.where != Where::main) return;
    b.rb->setActivationState(ISLAND_SLEEPING);
    b.rb->setLinearVelocity(btVector3(0, 0, 0));
    b.rb->setAngularVelocity(btVector3(0, 0, 0));
    watch(b);
}

bool PhysicsScene::is_sleeping(const BodyProxy& b) const {
    if (b.where == Where::resting) return true;
    if (b.where == Where::main) return b.rb->getActivationState() == ISLAND_SLEEPING;
    return b.sleep_requested;
}

void PhysicsScene::set_velocity(BodyProxy& b, const Vec3& v) {
    if (b.kinematic()) return;
    wake(b);
    b.rb->setLinearVelocity(to_bt(v) * b.linear_factor);
}

void PhysicsScene::set_angular_velocity(BodyProxy& b, const Vec3& w) {
    if (b.kinematic()) return;
    wake(b);
    b.rb->setAngularVelocity(to_bt(w) * b.angular_factor);
}

void PhysicsScene::add_velocity_change(BodyProxy& b, const Vec3& dv, const Vec3& dw) {
    if (b.kinematic() || b.component->is_kinematic()) return;
    b.pending_dv += dv;
    b.pending_dw += dw;
    wake(b);
}

}  // namespace sky::physics_detail
