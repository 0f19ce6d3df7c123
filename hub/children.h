#pragma once
// The children of a scene object by index, as the screens' layouts number them: null (or
// nothing done) when the object or that child is missing from the scene.
#include <cstddef>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace sky::hub {

inline GameObject* child_of(const Ref<GameObject>& parent, std::size_t index) {
    return parent && parent->child_count() > index ? parent->child(index) : nullptr;
}
inline void show_child(const Ref<GameObject>& parent, std::size_t index, bool on) {
    if (GameObject* c = child_of(parent, index)) c->set_active(on);
}
inline Text* text_of_child(const Ref<GameObject>& parent, std::size_t index) {
    GameObject* c = child_of(parent, index);
    return c ? c->get_component<Text>() : nullptr;
}
inline Image* image_of_child(const Ref<GameObject>& parent, std::size_t index) {
    GameObject* c = child_of(parent, index);
    return c ? c->get_component<Image>() : nullptr;
}

}  // namespace sky::hub
