#pragma once
// A row of the controls page: the key (or controller input) one action is bound to. Pressing it
// listens for the next key (or controller button or trigger) and binds it; Esc (or B) cancels.
// A key that another action usable at the same time also has shows the clash mark beside it,
// so a clash is read from the mark and its note, not from a colour alone.
//
// Content fields: action, pad (false: the keyboard's binding, true: the controller's), value (the
// Text showing the binding), clash (the mark shown while in conflict), sound (an AudioSource that
// plays click).
#include <cstdint>
#include <string>

#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"

namespace sky {
class AudioSource;
class Text;
}  // namespace sky

namespace sky::platform {

class BindingButton : public Component {
    SKY_COMPONENT(BindingButton)
public:
    std::string action;
    bool pad = false;
    Ref<Text> value;
    Ref<GameObject> clash;
    Ref<AudioSource> sound;
    std::string click = "btn_click";

    void Listen();
    bool listening() const { return listening_; }
    // The one row listening now, if any (a screen that takes keys leaves them to it).
    static BindingButton* listening_row() { return listening_row_; }
    // For the screen's back key: true when the back key of this frame cancelled a row's listening
    // (or a row is listening and is cancelled now), so the page stays open.
    static bool took_back(Engine& engine);
    // A row is waiting for a key, or took one this frame: the game's own shortcut keys stand
    // aside, so binding M does not also switch the sound off.
    static bool busy(Engine& engine);

    void on_enable() override;
    void on_disable() override;
    void update() override;
    static void declare(TypeBuilder<BindingButton>& t);

private:
    void show();
    void stop();
    bool take_key();
    bool take_pad();

    bool listening_ = false;
    std::int64_t listen_frame_ = 0;
    std::uint64_t shown_revision_ = ~0ull;
    std::string trigger_;  // a trigger pulled while listening, bound when it is let go
    static BindingButton* listening_row_;
    static std::int64_t back_frame_;  // the frame a back key cancelled a row
    static std::int64_t taken_frame_;  // the frame a row last took a key or button
};

}  // namespace sky::platform
