/*
 * Settles which material and world box a MeshRenderer is drawn with: its own material, or the
 * library's default when the reference gives none, and the built-in mesh's box carried into world
 * space.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/material_library.h"

namespace sky {

SKY_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::declare(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh_);
    t.field("material", &MeshRenderer::material_);
}

std::shared_ptr<Material> MeshRenderer::shared_material() const {
    const auto& m = material_.shared(engine());
    return m ? m : MaterialLibrary::of(engine()).default_material();
}

Material& MeshRenderer::material() const {
    const auto& m = material_.shared(engine());
    return m ? *m : *MaterialLibrary::of(engine()).default_material();
}

// The box is that of detail 0, so it stays the same whichever detail is drawn.
Bounds MeshRenderer::compute_bounds(const Mat4& world) const {
    return transform_bounds(primitive_mesh(mesh_).bounds, world);
}

}  // namespace sky
