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
    SpawnPosition = transform().position();
    SpawnRotation = transform().rotation();
    // Hidden, keeping the collider and body settings of the scene until it is shown.
    if (Renderer* r = SelfRenderer.get()) r->set_enabled(false);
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

// An untouched prop collides while it is shown, wherever the cameras look: taking it out of
// collision while no camera saw it made what happened in the city depend on the view (a crate
// set down beside an unseen prop sank into it). Asleep with every axis locked it costs the step
// next to nothing; hidden, it leaves collision altogether.
void UnfreezeOnCollision::Hide() {
    if (Renderer* r = SelfRenderer.get()) r->set_enabled(false);
    if (!HasTriggered) set_collidable(false);
}

void UnfreezeOnCollision::Show() {
    if (Renderer* r = SelfRenderer.get()) r->set_enabled(true);
    if (!HasTriggered) set_collidable(true);
}

void UnfreezeOnCollision::set_collidable(bool on) {
    Rigidbody* rb = SelfRigidbody.get();
    if (!rb) return;
    rb->set_detect_collisions(on);
    if (Collider* c = SelfCollider.get()) c->set_enabled(on);
    rb->set_is_kinematic(!on);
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

// Being seen only smooths a freed prop's motion on screen.
void UnfreezeOnCollision::on_became_visible() {
    if (Rigidbody* rb = SelfRigidbody.get(); rb && HasTriggered) rb->set_interpolate(true);
}

void UnfreezeOnCollision::on_became_invisible() {
    if (Rigidbody* rb = SelfRigidbody.get(); rb && HasTriggered) rb->set_interpolate(false);
}

}  // namespace sky::world
