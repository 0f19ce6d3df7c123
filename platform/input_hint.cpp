#include "platform/input_hint.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/i18n/messages.h"
#include "engine/input/bindings.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace sky::platform {

SKY_REGISTER_COMPONENT(InputHint)

void InputHint::declare(TypeBuilder<InputHint>& t) {
    SKY_FIELD(t, keys);
    SKY_FIELD(t, pad);
    SKY_FIELD(t, key_action);
    SKY_FIELD(t, pad_action);
}

std::string InputHint::text_for(bool pad_in_use) const {
    const std::string& pattern = pad_in_use ? pad : keys;
    const std::string& action = pad_in_use ? pad_action : key_action;
    if (action.empty() || pattern.find("{}") == std::string::npos) return pattern;
    const InputBindings* b = engine().system<InputBindings>();
    if (!b || !b->defined(action)) return pattern;
    Messages& messages = engine().messages();
    const std::string label = messages.translated(pad_in_use ? b->pad_label(action) : b->key_label(action));
    return messages.format(pattern, {label});
}

void InputHint::start() { apply(engine().gamepad().in_use()); }

void InputHint::update() {
    const bool pad_in_use = engine().gamepad().in_use();
    const InputBindings* b = engine().system<InputBindings>();
    const std::uint64_t revision = b && !(key_action.empty() && pad_action.empty()) ? b->revision() : 0;
    if (shown_ != (pad_in_use ? 1 : 0) || revision != shown_revision_ ||
        (revision && shown_language_ != &engine().messages().language()))
        apply(pad_in_use);
}

void InputHint::apply(bool pad_in_use) {
    shown_ = pad_in_use ? 1 : 0;
    const InputBindings* b = engine().system<InputBindings>();
    const bool bound = b && !(key_action.empty() && pad_action.empty());
    shown_revision_ = bound ? b->revision() : 0;
    shown_language_ = &engine().messages().language();
    const std::string& pattern = pad_in_use ? pad : keys;
    const bool filled = bound && !(pad_in_use ? pad_action : key_action).empty() && pattern.find("{}") != std::string::npos;
    const std::string value = text_for(pad_in_use);
    std::vector<Text*> texts;
    game_object().get_components_in_children<Text>(texts, true);
    for (Text* t : texts) {
        t->set_text(value);
        // A filled-in text is in the player's language already.
        t->translate = !filled;
    }
    std::vector<Graphic*> graphics;
    game_object().get_components_in_children<Graphic>(graphics, true);
    for (Graphic* g : graphics) g->set_enabled(!value.empty());
}

}  // namespace sky::platform
