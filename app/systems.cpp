/*
 * Adds the engine's systems in one fixed order, then ties drawing to the window when there is one.
 */
#include "app/systems.h"

#include "app/recorder.h"
#include "engine/audio/audio_system.h"
#include "engine/engine.h"
#include "engine/input/axes.h"
#include "engine/particles/particle_world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "engine/window/window.h"

namespace sky::app {

Recorder* install_systems(Engine& engine, const std::shared_ptr<Window>& window, std::string& why) {
    if (window) window->attach(engine);
    Recorder& recorder = engine.add_system<Recorder>(engine);
    input_axes(engine);
    ui_system(engine);
    physics_world(engine);
    ParticleWorld::install(engine);
    AudioSystem::install(engine, !window);
    RenderSystem& render = RenderSystem::install(engine);
    // Without a window use_gl is not tried, so a headless run cannot fail here.
    if (window && !render.use_gl(window, why)) {
        // use_gl has left its reason in why; this only puts a prefix before it.
        why = "cannot draw: " + why;
        return nullptr;
    }
    return &recorder;
}

}  // namespace sky::app
