/*
 * Schedules Spawn by name at start; each call places one copy around this object until MaxCopies
 * is reached.
 */
#include "app/demo/demo_spawner.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/services/random.h"

namespace sky::app::demo {

SKY_REGISTER_COMPONENT(DemoSpawner)

void DemoSpawner::start() { invoke_repeating("Spawn", Interval, Interval); }

void DemoSpawner::Spawn() {
    if (!Template) return;
    Vec3 offset = engine().random().inside_unit_sphere() * Radius;
    // Flattened, so copies keep this object's height.
    offset.y = 0;
    GameObject& copy = engine().instantiate(*Template, transform().position() + offset, quat_identity(), &game_object());
    ++copies;
    Log::info("DemoSpawner: made " + copy.name() + " number " + std::to_string(copies));
    // Tested after counting, so a MaxCopies of 0 still yields one copy.
    if (copies >= MaxCopies) cancel_invoke("Spawn");
}

}  // namespace sky::app::demo
