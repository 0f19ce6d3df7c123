#pragma once
// A hint that speaks the language of the device in use: the keyboard's (or the touchscreen's)
// text while those are used, the game controller's while it is. It writes the text into every
// Text on its object and beneath it (a shadowed text and its face alike); a text left empty for
// a device hides the hint's graphics while that device is in use.
//
// Content fields: keys (the text for keys, mouse and touch), pad (the text for a controller),
// key_action and pad_action (actions of the player's bindings, separated by spaces: each {} of the
// text shows the key or controller input bound to the next one, so the hint follows a
// rebinding), width_base and width_per_char (a badge: when set, its rect is made that wide for
// the text it shows, so a long key name gets a wider plate).
#include <cstdint>
#include <string>

#include "engine/reflect/type_builder.h"

namespace sky::platform {

class InputHint : public Component {
    SKY_COMPONENT(InputHint)
public:
    std::string keys;
    std::string pad;
    std::string key_action;
    std::string pad_action;
    float width_base = 0, width_per_char = 0;

    // The text for a device, in the player's language, with the binding filled in.
    std::string text_for(bool pad_in_use) const;

    void start() override;
    void update() override;
    static void declare(TypeBuilder<InputHint>& t);

private:
    void apply(bool pad_in_use);
    int shown_ = -1;  // 0 keys, 1 pad, -1 not applied yet
    std::uint64_t shown_revision_ = 0;
    const void* shown_language_ = nullptr;
};

}  // namespace sky::platform
