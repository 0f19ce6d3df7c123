/*
 * Adds the light to the engine's RenderSystem when enabled and removes it when disabled, if one is
 * found.
 */
#include "engine/render/light.h"

#include "engine/render/render_system.h"

namespace sky {

SKY_REGISTER_COMPONENT(DirectionalLight)

void DirectionalLight::on_enable() { RenderSystem::of(engine()).add(*this); }
void DirectionalLight::on_disable() {
    if (RenderSystem* rs = RenderSystem::find(engine())) rs->remove(*this);
}

}  // namespace sky
