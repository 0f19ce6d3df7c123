#pragma once
// A loose prop (rigid body, renderer and collider on one object) that stays frozen and asleep
// until the player's helicopter hits it. While untouched it collides exactly while it is shown,
// never by what the cameras see, so the city's physics does not depend on the view; asleep with
// every axis locked, hundreds of props cost the physics step next to nothing. It starts hidden;
// the scene shows it (see UnfreezeManager).
//
// Content fields: SelfRigidbody, SelfRenderer, SelfCollider, SpawnPosition, SpawnRotation,
// HasTriggered (all found or recorded at creation). Methods by name: Hide, Show,
// ResetObj(bool).
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/type_builder.h"
#include "engine/render/renderer.h"

namespace sky::world {

class UnfreezeOnCollision : public Component {
    SKY_COMPONENT(UnfreezeOnCollision)
public:
    // Only this tag frees a prop.
    static constexpr const char* player_tag = "Player";

    Ref<Rigidbody> SelfRigidbody;
    Ref<Renderer> SelfRenderer;
    Ref<Collider> SelfCollider;
    Vec3 SpawnPosition{0, 0, 0};
    Quat SpawnRotation{1, 0, 0, 0};
    bool HasTriggered = false;

    // Freezes the prop; except on the first call, only a freed prop is frozen, and it goes back
    // to its spawn pose.
    void ResetObj(bool InitCall);
    void Hide();
    void Show();

    void awake() override;
    void on_enable() override;
    void on_collision_enter(const Collision& collision) override;
    void on_became_visible() override;
    void on_became_invisible() override;

    static void declare(TypeBuilder<UnfreezeOnCollision>& t);

private:
    void set_collidable(bool on);
};

}  // namespace sky::world
