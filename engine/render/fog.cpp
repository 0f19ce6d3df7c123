/*
 * Adds the fog to the render system while enabled; disabling skips removal when find yields none.
 */
#include "engine/render/fog.h"

#include "engine/render/render_system.h"

namespace sky {

SKY_REGISTER_COMPONENT(Fog)

void Fog::on_enable() { RenderSystem::of(engine()).add(*this); }
void Fog::on_disable() {
    if (RenderSystem* rs = RenderSystem::find(engine())) rs->remove(*this);
}

}  // namespace sky
