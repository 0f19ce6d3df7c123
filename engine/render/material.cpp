/*
 * Resolves a material key on first use and keeps the result until set_key clears it.
 */
#include "engine/render/material.h"

#include "engine/render/material_library.h"

namespace sky {

MaterialRef::MaterialRef(std::shared_ptr<Material> material)
    : key_(material ? material->name() : std::string()), material_(std::move(material)), resolved_(true) {}

void MaterialRef::set_key(std::string key) {
    key_ = std::move(key);
    material_.reset();
    resolved_ = false;
}

const std::shared_ptr<Material>& MaterialRef::shared(Engine& engine) const {
    if (!resolved_) {
        // Set before the lookup, so a key that finds nothing stays null and is not searched again.
        resolved_ = true;
        if (!key_.empty()) material_ = MaterialLibrary::of(engine).find(key_);
    }
    return material_;
}

}  // namespace sky
