/*
 * Keeps the table from layer number to name and searches it the other way.
 */
#include "engine/core/layers.h"

namespace sky {

Layers::Layers() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

const std::string& Layers::name(int layer) const {
    static const std::string none;
    return (layer >= 0 && layer < count) ? names_[layer] : none;
}

int Layers::index(std::string_view name) const {
    // Slots without a name hold empty strings, so with only the built-in names an empty one would
    // otherwise find slot 3.
    if (name.empty()) return -1;
    for (int i = 0; i < count; ++i)
        if (names_[i] == name) return i;
    return -1;
}

bool Layers::set_name(int layer, std::string name) {
    if (layer < 0 || layer >= count) return false;
    names_[layer] = std::move(name);
    return true;
}

}  // namespace sky
