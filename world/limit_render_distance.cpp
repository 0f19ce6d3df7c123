/*
 * Turns a list of layer names and distances into the table indexed by layer number that the camera
 * takes. All of the work happens in awake, which hands the table over only after each name has
 * resolved.
 */
#include "world/limit_render_distance.h"

#include <array>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"

namespace sky::world {

SKY_REGISTER_COMPONENT(LimitRenderDistance)

void LimitRenderDistance::declare(TypeBuilder<LimitRenderDistance>& t) {
    SKY_FIELD(t, SelfCamera);
    SKY_FIELD(t, RenderLimitData);
}

void LimitRenderDistance::awake() {
    // This replaces whatever the content put in SelfCamera.
    SelfCamera = game_object().get_component<Camera>();
    if (!SelfCamera) {
        Log::error("LimitRenderDistance was not attached to a camera!");
        return;
    }
    // Layers that no entry names are passed as 0.
    std::array<float, Layers::count> distances{};
    const Layers& layers = engine().layers();
    for (std::size_t i = 0; i < RenderLimitData.size(); ++i) {
        const LayerRenderLimitData& entry = RenderLimitData[i];
        int layer = layers.index(entry.LayerName);
        if (layer < 0) {
            // Half a table would cull some layers and not others: apply none of it.
            Log::error("LimitRenderDistance on '" + game_object().path() + "': entry " + std::to_string(i) +
                       " names no layer \"" + entry.LayerName + "\"; no render distance applied");
            return;
        }
        // If two entries name the same layer, the later one wins.
        distances[static_cast<std::size_t>(layer)] = entry.RenderDistance;
    }
    SelfCamera->set_layer_cull_distances(distances);
}

}  // namespace sky::world
