/*
 * Registers a renderer with the render system while it is enabled and passes its transform's moves
 * on to that system.
 */
#include "engine/render/renderer.h"

#include "engine/render/render_system.h"

namespace sky {

void Renderer::on_enable() { RenderSystem::of(engine()).add(*this); }

void Renderer::transform_moved() {
    if (system_) system_->moved(*this);
}

void Renderer::on_disable() {
    if (RenderSystem* rs = RenderSystem::find(engine())) rs->remove(*this);
}

}  // namespace sky
