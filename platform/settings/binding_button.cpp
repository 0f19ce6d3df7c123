/*
 * Lets a settings row listen for one key, controller button or trigger and bind it to the row's
 * action. Listen marks the row as listening, update polls the keyboard or gamepad from the next
 * frame on, and stop ends the wait and redraws the row. Static members hold the listening row and
 * the frames of the last cancel and capture, so screens and shortcuts can ask about them whichever
 * updates first. Rows redraw when the bindings' revision number changes.
 */
#include "platform/settings/binding_button.h"

#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/input/bindings.h"
#include "engine/input/key_codes.h"
#include "engine/ui/text.h"

namespace sky::platform {

SKY_REGISTER_COMPONENT(BindingButton)

BindingButton* BindingButton::listening_row_ = nullptr;
std::int64_t BindingButton::back_frame_ = -1;
std::int64_t BindingButton::taken_frame_ = -1;

// The frame test covers the rest of the frame in which a row took its input, when stop has already
// cleared listening_row_.
bool BindingButton::busy(Engine& engine) {
    return listening_row_ || taken_frame_ == engine.time().frame_count();
}

// Works in either update order: if the row ran first, back_frame_ already equals this frame; if
// the caller runs first, the row is stopped here, and its own update then finds it no longer
// listening.
bool BindingButton::took_back(Engine& engine) {
    const std::int64_t frame = engine.time().frame_count();
    if (listening_row_) {
        listening_row_->stop();
        back_frame_ = frame;
    }
    return back_frame_ == frame;
}

namespace {
// The gap keeps a half-held trigger from counting as released: a pull to 0.6 is remembered, easing
// to 0.4 does nothing, and 0.2 binds it.
constexpr float trigger_pulled = 0.5f, trigger_let_go = 0.25f;
constexpr const char* listening_key_text = "PRESS A KEY";
constexpr const char* listening_pad_text = "PRESS A BUTTON";
}  // namespace

void BindingButton::declare(TypeBuilder<BindingButton>& t) {
    SKY_FIELD(t, action);
    SKY_FIELD(t, pad);
    SKY_FIELD(t, value);
    SKY_FIELD(t, clash);
    SKY_FIELD(t, sound);
    SKY_FIELD(t, click);
    SKY_METHOD(t, Listen);
}

void BindingButton::Listen() {
    if (sound) sound->play_one_shot(click);
    if (listening_) return;  // the press that binds a controller button also clicks this row
    // Stopping the previous row first keeps a single row listening and restores that row's label.
    if (listening_row_ && listening_row_ != this) listening_row_->stop();
    listening_ = true;
    listening_row_ = this;
    // The key or button that pressed this row counts from the next frame on.
    listen_frame_ = engine().time().frame_count();
    trigger_.clear();
    show();
}

void BindingButton::stop() {
    listening_ = false;
    if (listening_row_ == this) listening_row_ = nullptr;
    show();
}

void BindingButton::on_enable() {
    shown_revision_ = ~0ull;
    show();
}

void BindingButton::on_disable() {
    if (listening_) stop();
}

void BindingButton::show() {
    const InputBindings& b = input_bindings(engine());
    shown_revision_ = b.revision();
    const BindingDevice device = pad ? BindingDevice::Pad : BindingDevice::Keyboard;
    if (value) {
        if (listening_) value->set_text(pad ? listening_pad_text : listening_key_text);
        else value->set_text(std::string(pad ? b.pad_label(action) : b.key_label(action)));
    }
    if (clash) clash->set_active(!listening_ && b.in_conflict(action, device));
}

bool BindingButton::take_key() {
    bool taken = false;
    engine().keyboard().for_each_key([&](std::string_view name, bool, bool down, bool) {
        // The flag makes the first accepted key win when several go down in one frame. A key that
        // is neither a cancel key nor bindable leaves the row listening.
        if (taken || !down) return;
        if (name == "Escape" || name == "AC Back") {
            back_frame_ = engine().time().frame_count();
            taken = true;
        } else if (const BindableKey* k = bindable_key(name)) {
            input_bindings(engine()).bind(action, BindingDevice::Keyboard, k->code);
            taken = true;
        }
    });
    return taken;
}

// Buttons are bound when they are let go: the controller's A presses the focused row on the way
// down and clicks it on the way up, and that click must not start listening again.
bool BindingButton::take_pad() {
    const Gamepad& gamepad = engine().gamepad();
    bool taken = false;
    gamepad.for_each_button([&](std::string_view name, bool, bool, bool up) {
        if (taken || !up) return;
        if (name == "b" || name == "back") {
            back_frame_ = engine().time().frame_count();
            taken = true;
        } else if (const BindablePadInput* p = bindable_pad_input(name)) {
            input_bindings(engine()).bind(action, BindingDevice::Pad, p->code);
            taken = true;
        }
    });
    if (taken) return true;
    for (const char* t : {"lefttrigger", "righttrigger"}) {
        const float v = gamepad.axis(t);
        // The first trigger pulled is kept until the row stops, so pulling the other one meanwhile
        // is ignored.
        if (trigger_.empty() && v > trigger_pulled) trigger_ = t;
        if (trigger_ == t && v < trigger_let_go) {
            input_bindings(engine()).bind(action, BindingDevice::Pad, bindable_pad_input(trigger_)->code);
            return true;
        }
    }
    // Esc cancels a controller row as well.
    if (!engine().keyboard().back_went_down()) return false;
    back_frame_ = engine().time().frame_count();
    return true;
}

void BindingButton::update() {
    if (listening_ && engine().time().frame_count() > listen_frame_ && (pad ? take_pad() : take_key())) {
        taken_frame_ = engine().time().frame_count();
        stop();
    }
    // Catches changes made elsewhere, since a binding on another row can create or clear a clash
    // here. After this row's own capture, stop has already shown the new revision.
    if (shown_revision_ != input_bindings(engine()).revision()) show();
}

}  // namespace sky::platform
