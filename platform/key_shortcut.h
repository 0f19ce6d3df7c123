#pragma once
// A desktop key that works an on-screen button as a pointer would: the key going down presses
// it, coming up releases and clicks it. It acts only while the button can take a pointer
// (shown, enabled, interactable) and the game is not paused, so the key can do no more than
// the button the player sees.
//
// Content fields: key (SDL key name, "F"), action (the player's binding that replaces key, when
// the bindings define it), button (the Button; empty: the one on this object).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"

namespace sky {
class Button;
}

namespace sky::platform {

class KeyShortcut : public Component {
    SKY_COMPONENT(KeyShortcut)
public:
    std::string key;
    std::string action;
    Ref<Button> button;

    // The key that works the button now.
    std::string_view bound_key() const;

    void update() override;
    void on_disable() override;

    static void declare(TypeBuilder<KeyShortcut>& t);

private:
    Button* target() const;
    bool holding_ = false;
    // The binding's key as last looked up (every frame asks), for these bindings at this revision
    // and this action; none: the action is not bound.
    mutable const void* bound_from_ = nullptr;
    mutable std::uint64_t bound_revision_ = 0;
    mutable std::string bound_action_;
    mutable std::string_view bound_name_;
    mutable bool bound_ = false;
};

}  // namespace sky::platform
