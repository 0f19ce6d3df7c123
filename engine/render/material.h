#pragma once
// How a surface looks: colour, main texture with its offset and scale, lit or not, opaque or
// blended. A material is shared: every renderer that uses it draws with the same object, so an
// edit (a scrolling offset, a fading alpha) shows on all of them at once.
//
// Content names a material with a string key, in any field of type MaterialRef:
//   - an asset path ending in ".json", e.g. "materials/water.json": a material file, loaded once
//     per engine and shared by every field that names it. Every key is optional:
//       {"color": [r, g, b, a] or "#rrggbb", "texture": "textures/water.png",
//        "offset": [u, v], "scale": [u, v], "lit": true, "transparent": false}
//   - any other text: a material made in code under that name (MaterialLibrary::create).
// A key that names nothing, or a file that does not load, is logged once (file and place) and
// draws with the default material (white, lit).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/reflect/field_traits.h"

namespace sky {

class Engine;
class Texture;

class Material {
public:
    explicit Material(std::string name = {}) : name_(std::move(name)), serial_(next_serial()) {}

    const std::string& name() const { return name_; }
    // Creation order: the renderer batches by it, so the drawing order (and with it which of
    // two equally deep surfaces wins) is the same on every run, unlike addresses.
    std::uint64_t serial() const { return serial_; }

    const Color& color() const { return color_; }
    void set_color(const Color& c) { color_ = c; }
    const std::shared_ptr<Texture>& main_texture() const { return main_texture_; }
    void set_main_texture(std::shared_ptr<Texture> t) { main_texture_ = std::move(t); }
    // Texture coordinates are scaled, then offset: uv * scale + offset (wrapping when the
    // texture repeats), so a moving offset scrolls the image.
    const Vec2& main_texture_offset() const { return offset_; }
    void set_main_texture_offset(const Vec2& o) { offset_ = o; }
    const Vec2& main_texture_scale() const { return scale_; }
    void set_main_texture_scale(const Vec2& s) { scale_ = s; }
    // Shaded by the directional light (true) or drawn in flat colour.
    bool lit() const { return lit_; }
    void set_lit(bool on) { lit_ = on; }
    // Blended over what is behind it, drawn after opaque things, farthest first.
    bool transparent() const { return transparent_; }
    void set_transparent(bool on) { transparent_ = on; }

private:
    static std::uint64_t next_serial() {
        static std::uint64_t counter = 0;
        return ++counter;
    }
    std::string name_;
    std::uint64_t serial_;
    Color color_{1, 1, 1, 1};
    std::shared_ptr<Texture> main_texture_;
    Vec2 offset_{0, 0};
    Vec2 scale_{1, 1};
    bool lit_ = true;
    bool transparent_ = false;
};

// A field that names a shared material; resolved through the engine's material library on
// first use.
class MaterialRef {
public:
    MaterialRef() = default;
    explicit MaterialRef(std::string key) : key_(std::move(key)) {}
    // A material made in code; a copy of the component keeps it when it was registered by name.
    MaterialRef(std::shared_ptr<Material> material);

    const std::string& key() const { return key_; }
    void set_key(std::string key);
    bool empty() const { return key_.empty() && !material_; }

    // The material; null when none is set or the key names nothing.
    Material* get(Engine& engine) const { return shared(engine).get(); }
    const std::shared_ptr<Material>& shared(Engine& engine) const;

private:
    std::string key_;
    mutable std::shared_ptr<Material> material_;
    mutable bool resolved_ = false;
};

template <>
struct FieldTraits<MaterialRef> {
    static FieldType type() { return {FieldKind::String}; }
    static FieldValue get(const MaterialRef& r) { return {r.key()}; }
    static void set(MaterialRef& r, const FieldValue& v) {
        if (auto p = v.as<std::string>()) r.set_key(*p);
    }
};

}  // namespace sky
