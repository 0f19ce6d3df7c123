/*
 * Keeps the texts beneath an object matched to the input device in use. start writes them once;
 * after that update compares the device, the bindings' revision and the message language with what
 * the last apply recorded, and calls apply again only on a difference. text_for builds the string
 * from the fields and the current bindings and changes nothing.
 */
#include "platform/input_hint.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/i18n/messages.h"
#include "engine/input/bindings.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/text.h"

namespace sky::platform {

SKY_REGISTER_COMPONENT(InputHint)

void InputHint::declare(TypeBuilder<InputHint>& t) {
    SKY_FIELD(t, keys);
    SKY_FIELD(t, pad);
    SKY_FIELD(t, key_action);
    SKY_FIELD(t, pad_action);
    SKY_FIELD(t, width_base);
    SKY_FIELD(t, width_per_char);
}

std::string InputHint::text_for(bool pad_in_use) const {
    const std::string& pattern = pad_in_use ? pad : keys;
    const std::string& action = pad_in_use ? pad_action : key_action;
    // With no action or no {} the pattern goes out untranslated; apply then leaves translate on,
    // so the Text still handles the language.
    if (action.empty() || pattern.find("{}") == std::string::npos) return pattern;
    const InputBindings* b = engine().system<InputBindings>();
    if (!b) return pattern;
    // One action for each {}, separated by spaces.
    Messages& messages = engine().messages();
    std::vector<std::string> labels;
    std::size_t at = 0;
    // Empty pieces are skipped, so two spaces between names still give two labels. After the last
    // name, at is one past the end, which stops the loop.
    while (at < action.size()) {
        std::size_t end = action.find(' ', at);
        if (end == std::string::npos) end = action.size();
        const std::string_view one = std::string_view(action).substr(at, end - at);
        at = end + 1;
        if (one.empty()) continue;
        // One action the bindings do not define drops the labels gathered so far, and the pattern
        // comes back with its {} untouched.
        if (!b->defined(one)) return pattern;
        labels.push_back(messages.translated(pad_in_use ? b->pad_label(one) : b->key_label(one)));
    }
    return messages.format(pattern, labels);
}

void InputHint::start() { apply(engine().gamepad().in_use()); }

void InputHint::update() {
    const bool pad_in_use = engine().gamepad().in_use();
    const InputBindings* b = engine().system<InputBindings>();
    // 0 stands for a hint that uses no bindings. apply must work the revision out the same way, or
    // the two would differ and the hint would be rewritten every frame.
    const std::uint64_t revision = b && !(key_action.empty() && pad_action.empty()) ? b->revision() : 0;
    // shown_ starts at -1, which matches neither device. The language is compared by address, and
    // only for hints with bindings, since their labels were translated when the text was built.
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
    // Counts code points, not bytes, so an accented letter widens the plate once. With width_base
    // 20 and width_per_char 10, "Shift" gives 20 + 10 * 5 = 70.
    if (width_per_char > 0)
        if (auto* rt = game_object().get_component<RectTransform>()) {
            std::size_t chars = 0;
            for (std::size_t at = 0; at < value.size(); ++chars) next_code_point(value, at);
            const float wanted = width_base + width_per_char * static_cast<float>(chars);
            if (rt->size_delta.x != wanted) rt->size_delta.x = wanted;
        }
    std::vector<Graphic*> graphics;
    game_object().get_components_in_children<Graphic>(graphics, true);
    // Works both ways: an empty text hides the graphics, and the next apply with a text enables
    // all of them, even one that other code had disabled.
    for (Graphic* g : graphics) g->set_enabled(!value.empty());
}

}  // namespace sky::platform
