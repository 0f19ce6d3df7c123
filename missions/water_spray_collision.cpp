#include "missions/water_spray_collision.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/particles/particle_system.h"
#include "hub/game_hub.h"

namespace sky::missions {

SKY_REGISTER_COMPONENT(collision)

void collision::declare(TypeBuilder<collision>& t) {
    SKY_FIELD(t, ps);
    SKY_FIELD(t, Rate);
}

// Every new helicopter copy starts with a full strength, whatever its template says.
void collision::awake() { Rate = 10; }

namespace {
// A fire already on its way out (put out earlier this frame, or its environment removed) is
// still in the physics world until the frame ends; it must not count twice.
bool going(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->destroy_pending()) return true;
    return false;
}
}  // namespace

void collision::on_particle_collision(GameObject& other) {
    if (!other.compare_tag("Fire") || going(other)) return;
    ps.reset(other.get_component<ParticleSystem>());
    if (Rate > 0) {
        Rate -= weakening;
        if (ps) {
            ps->set_emission_rate(Rate);
        } else if (!warned_) {
            warned_ = true;
            Log::warning("collision: fire '" + other.path() + "' has no particle system");
        }
        return;
    }
    auto* ch = hub::GameHub::current;
    if (!ch) {
        if (!warned_) {
            warned_ = true;
            Log::warning("collision: no game controller to report fire '" + other.path() + "' to");
        }
        return;
    }
    ch->FirePutOut(other.transform().position());
    if (ch->FireCounter > 1) {
        engine().destroy(other);
        --ch->FireCounter;
    } else {
        ch->Mission_Completed_Fn();
    }
}

}  // namespace sky::missions
