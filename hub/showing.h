#pragma once
// Showing and hiding scene objects that may be missing from the scene.
#include "engine/core/game_object.h"

namespace sky::hub {

inline void set_showing(const Ref<GameObject>& object, bool on) {
    if (object) object->set_active(on);
}
inline bool showing(const Ref<GameObject>& object) { return object && object->active_self(); }

}  // namespace sky::hub
