#pragma once
// Draws one of the built-in meshes with a shared material.
//
// Content fields: mesh ("Box", "Plane", "Cylinder", "Cone", "Sphere", "Capsule"),
// material (a material key, see material.h; empty: white, lit). The enabled flag is the
// component's own.
#include <memory>
#include <string>

#include "engine/reflect/type_builder.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace sky {

class MeshRenderer : public Renderer {
    SKY_COMPONENT(MeshRenderer)
public:
    MeshRenderer() : Renderer(Kind::Mesh) {}

    PrimitiveMesh mesh() const { return mesh_; }
    void set_mesh(PrimitiveMesh mesh) { mesh_ = mesh; }

    // The shared material: editing it changes every renderer that uses it. The library's
    // default material when none is set or the key names nothing.
    Material& material() const;
    std::shared_ptr<Material> shared_material() const;
    void set_material(std::shared_ptr<Material> material) { material_ = MaterialRef(std::move(material)); }
    void set_material(std::string key) { material_.set_key(std::move(key)); }

    Bounds compute_bounds(const Mat4& world) const override;
    int shape_key() const override { return static_cast<int>(mesh_); }
    const Material* draw_material() const override { return &material(); }

    static void declare(TypeBuilder<MeshRenderer>& t);

private:
    PrimitiveMesh mesh_ = PrimitiveMesh::Box;
    MaterialRef material_;
};

}  // namespace sky
