/*
 * Moves a prop between two states, frozen and freed, with HasTriggered as the flag that the
 * callbacks read. Creation caches the components, records the spawn pose and freezes the body; a
 * player collision frees it, and the next enable puts it back. Visibility changes switch collision
 * and kinematic mode while the prop is frozen, but only interpolation once it is freed.
 */
#include "world/unfreeze_on_collision.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collision.h"

namespace sky::world {

SKY_REGISTER_COMPONENT(UnfreezeOnCollision)

void UnfreezeOnCollision::declare(TypeBuilder<UnfreezeOnCollision>& t) {
    SKY_FIELD(t, SelfRigidbody);
    SKY_FIELD(t, SelfRenderer);
    SKY_FIELD(t, SelfCollider);
    SKY_FIELD(t, SpawnPosition);
    SKY_FIELD(t, SpawnRotation);
    SKY_FIELD(t, HasTriggered);
    SKY_METHOD(t, ResetObj);
    SKY_METHOD(t, Hide);
    SKY_METHOD(t, Show);
}

void UnfreezeOnCollision::awake() {
    GameObject& o = game_object();
    SelfRigidbody = o.get_component<Rigidbody>();
    SelfRenderer = o.get_component<Renderer>();
    SelfCollider = o.get_component<Collider>();
    if (!SelfRigidbody || !SelfRenderer)
        Log::error("UnfreezeOnCollision on '" + o.path() + "': the prop needs a Rigidbody and a renderer on its object; " +
                   "it is left as it is");
    // Recorded before any hit can move the prop, since later resets return it to this pose.
    SpawnPosition = transform().position();
    SpawnRotation = transform().rotation();
    Hide();
    // HasTriggered is normally still false here, so without true the call would return before
    // freezing anything.
    ResetObj(true);
}

void UnfreezeOnCollision::on_enable() { ResetObj(false); }

void UnfreezeOnCollision::ResetObj(bool InitCall) {
    // Enabling an untouched prop ends here, leaving its body as it was.
    if (!HasTriggered && !InitCall) return;
    HasTriggered = false;
    Rigidbody* rb = SelfRigidbody.get();
    if (!rb) return;
    rb->set_use_gravity(false);
    rb->set_constraints(RigidbodyConstraints::FreezeAll);
    if (InitCall) {
        // The cheapest contact solving, for the prop's whole life.
        rb->set_solver_iterations(1);
        rb->set_solver_velocity_iterations(1);
    } else {
        transform().set_position_and_rotation(SpawnPosition, SpawnRotation);
    }
    rb->sleep();
}

void UnfreezeOnCollision::Hide() {
    if (Renderer* r = SelfRenderer.get()) r->set_enabled(false);
}

void UnfreezeOnCollision::Show() {
    if (Renderer* r = SelfRenderer.get()) r->set_enabled(true);
}

void UnfreezeOnCollision::on_collision_enter(const Collision& collision) {
    // Further hits change nothing, so they can't turn interpolation back on for a freed prop that
    // is off screen.
    if (HasTriggered) return;
    if (collision.tag() != player_tag) return;
    Rigidbody* rb = SelfRigidbody.get();
    if (!rb) return;
    rb->set_constraints(RigidbodyConstraints::None);
    rb->set_interpolate(true);
    rb->set_use_gravity(true);
    // Set only once a body has been released; a prop without one stays untriggered.
    HasTriggered = true;
}

void UnfreezeOnCollision::on_became_visible() {
    Rigidbody* rb = SelfRigidbody.get();
    if (!rb) return;
    if (HasTriggered) {
        rb->set_interpolate(true);
        return;
    }
    rb->set_detect_collisions(true);
    if (Collider* c = SelfCollider.get()) c->set_enabled(true);
    rb->set_is_kinematic(false);
}

void UnfreezeOnCollision::on_became_invisible() {
    Rigidbody* rb = SelfRigidbody.get();
    if (!rb) return;
    // A freed prop keeps its collision and stays dynamic off screen, so it can finish its fall
    // unseen.
    if (HasTriggered) {
        rb->set_interpolate(false);
        return;
    }
    rb->set_detect_collisions(false);
    if (Collider* c = SelfCollider.get()) c->set_enabled(false);
    rb->set_is_kinematic(true);
}

}  // namespace sky::world
