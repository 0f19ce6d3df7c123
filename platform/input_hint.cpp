/*
 * Switches a hint between its keyboard and controller texts. update() polls the gamepad state each
 * frame and calls apply() only when it differs from what was last applied.
 */
#include "platform/input_hint.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace sky::platform {

SKY_REGISTER_COMPONENT(InputHint)

void InputHint::declare(TypeBuilder<InputHint>& t) {
    SKY_FIELD(t, keys);
    SKY_FIELD(t, pad);
}

void InputHint::start() { apply(engine().gamepad().in_use()); }

void InputHint::update() {
    const bool pad_in_use = engine().gamepad().in_use();
    if (shown_ != (pad_in_use ? 1 : 0)) apply(pad_in_use);
}

void InputHint::apply(bool pad_in_use) {
    shown_ = pad_in_use ? 1 : 0;
    const std::string& value = pad_in_use ? pad : keys;
    std::vector<Text*> texts;
    game_object().get_components_in_children<Text>(texts, true);
    for (Text* t : texts) t->set_text(value);
    std::vector<Graphic*> graphics;
    game_object().get_components_in_children<Graphic>(graphics, true);
    // Graphics are switched back on as well as off, so a hint hidden for one device returns with
    // the other.
    for (Graphic* g : graphics) g->set_enabled(!value.empty());
}

}  // namespace sky::platform
