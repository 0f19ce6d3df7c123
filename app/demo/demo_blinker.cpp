/*
 * Flips the target between shown and hidden once per Interval, in a coroutine begun at start.
 */
#include "app/demo/demo_blinker.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace sky::app::demo {

SKY_REGISTER_COMPONENT(DemoBlinker)

void DemoBlinker::start() { start_routine(blink()); }

RoutineTask DemoBlinker::blink() {
    while (true) {
        co_await WaitSeconds{Interval};
        // Without a target the routine ends, and assigning one later does not restart it.
        if (!Target) co_return;
        Target->set_active(!Target->active_self());
        ++blinks;
        Log::info(std::string("DemoBlinker: ") + Target->name() + (Target->active_self() ? " shown" : " hidden"));
    }
}

}  // namespace sky::app::demo
