#pragma once
// Sits on the water spray of the fire missions and judges each particle hit. The first hits
// weaken whichever fire they land on, sharing one strength (Rate) across all fires; once it is
// spent every hit puts a fire out, and the hit on the last fire completes the mission.
#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"

namespace sky {
class ParticleSystem;
}  // namespace sky

namespace sky::missions {

class collision : public Component {
    SKY_COMPONENT(collision)
public:
    // Strength lost per hit, particles a second.
    static constexpr float weakening = 0.05f;

    Ref<ParticleSystem> ps;  // the flames of the fire hit last
    float Rate = 10;         // strength left, shared by every fire; never restored

    void awake() override;
    void on_particle_collision(GameObject& other) override;
    static void declare(TypeBuilder<collision>& t);

private:
    // Keeps a fire without flames or a missing controller to one log line.
    bool warned_ = false;
};

}  // namespace sky::missions
