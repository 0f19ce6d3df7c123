#pragma once
// A missile: it hangs where it was fired for half a second, then flies along its nose. The
// first thing it touches sets off its explosion, and a hit on the AI helicopter wears down its
// health. A missile that touches nothing flies on.
#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"

namespace sky::missions {

class MissileShoot : public Component {
    SKY_COMPONENT(MissileShoot)
public:
    static constexpr float launch_delay = 0.5f;       // seconds
    static constexpr float speed = 200;               // metres per second
    static constexpr float explosion_height = 15;     // metres above the point of impact
    static constexpr float damage = 0.25f;            // of the AI helicopter's health

    Ref<GameObject> Explosion;  // template of the explosion effect

    void start() override;
    // Scheduled by name: the launch.
    void On();
    void on_collision_enter(const Collision& collision) override;

    static void declare(TypeBuilder<MissileShoot>& t);

private:
    bool exploded_ = false;
};

}  // namespace sky::missions
