/*
 * Puts the player's settings into effect and shows them on the settings screen. The volume and
 * frame counter buttons write the store through step(), and apply() then pushes the stored values
 * into the audio system and the counter and refreshes the labels. start() runs the same apply(),
 * so stored values take hold at launch. The language goes through step_language() instead, because
 * speaking it can fail. The sound switch and fullscreen are held elsewhere, so update() reads them
 * again while the panel shows.
 */
#include "game/settings_menu.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/i18n/language.h"
#include "engine/i18n/messages.h"
#include "engine/services/device.h"
#include "engine/services/store.h"
#include "hub/optional_components.h"
#include "platform/settings/binding_button.h"
#include "platform/settings/controls_page.h"
#include "platform/settings/stored_choice.h"

namespace sky::game {

SKY_REGISTER_COMPONENT(SettingsMenu)

SettingsMenu* SettingsMenu::current = nullptr;

void SettingsMenu::declare(TypeBuilder<SettingsMenu>& t) {
    SKY_FIELD(t, Settings_Panel);
    SKY_FIELD(t, Controls_Panel);
    SKY_FIELD(t, FpsCounter);
    SKY_FIELD(t, LanguageValue);
    SKY_FIELD(t, LoopVolumeValue);
    SKY_FIELD(t, EffectsVolumeValue);
    SKY_FIELD(t, SoundValue);
    SKY_FIELD(t, FullscreenValue);
    SKY_FIELD(t, ShowFpsValue);
    SKY_FIELD(t, FpsText);
    SKY_FIELD(t, btn_click);
    SKY_METHOD(t, OpenSettings);
    SKY_METHOD(t, CloseSettings);
    SKY_METHOD(t, NextLanguage);
    SKY_METHOD(t, PreviousLanguage);
    SKY_METHOD(t, LoopVolumeUp);
    SKY_METHOD(t, LoopVolumeDown);
    SKY_METHOD(t, EffectsVolumeUp);
    SKY_METHOD(t, EffectsVolumeDown);
    SKY_METHOD(t, ToggleSound);
    SKY_METHOD(t, ToggleFullscreen);
    SKY_METHOD(t, ToggleShowFps);
    SKY_METHOD(t, OpenControls);
    SKY_METHOD(t, CloseControls);
    SKY_METHOD(t, ResetSettings);
}

namespace {

// An object that is itself active but sits under an inactive parent counts as not showing.
bool showing(const Ref<GameObject>& o) { return o && o->active_in_hierarchy(); }

void set_showing(const Ref<GameObject>& o, bool on) {
    if (o) o->set_active(on);
}

void set_text(const Ref<Text>& t, std::string value) {
    if (t) t->set_text(std::move(value));
}

std::string on_off(bool on) { return on ? "ON" : "OFF"; }
// Volumes are stored in tenths, so 7 reads "70%".
std::string percent(int tenths) { return std::to_string(tenths * 10) + "%"; }

}  // namespace

void SettingsMenu::click() {
    if (auto* source = game_object().get_component<AudioSource>()) source->play_one_shot(btn_click);
}

int SettingsMenu::read(Store& store, const settings::IntSetting& s) { return s.read(store); }

void SettingsMenu::awake() { current = this; }

// Cleared only if it still points here, so a menu that woke later and took over current keeps it.
// Screens tests current for null before using it.
void SettingsMenu::on_destroy() {
    if (current == this) current = nullptr;
}

void SettingsMenu::start() { apply(); }

// Safe to repeat, since it sets absolute values read from the store. The language is not applied
// here: step_language() and ResetSettings() speak it themselves.
void SettingsMenu::apply() {
    Store& store = engine().store();
    AudioSystem& audio = AudioSystem::of(engine());
    // The channel takes a fraction, so a stored 7 becomes 0.7.
    audio.set_channel_volume(AudioSystem::Channel::Loops, static_cast<float>(read(store, settings::LoopVolume)) / 10);
    audio.set_channel_volume(AudioSystem::Channel::Effects, static_cast<float>(read(store, settings::EffectsVolume)) / 10);
    set_showing(FpsCounter, read(store, settings::ShowFps) == 1);
    show_values();
}

void SettingsMenu::show_values() {
    Store& store = engine().store();
    set_text(LanguageValue, engine().messages().language().name);
    set_text(LoopVolumeValue, percent(read(store, settings::LoopVolume)));
    set_text(EffectsVolumeValue, percent(read(store, settings::EffectsVolume)));
    set_text(ShowFpsValue, on_off(read(store, settings::ShowFps) == 1));
    show_switches();
}

void SettingsMenu::show_switches() {
    // Same rule as Screens::Sound: a missing key reads as on, and so does any value but 0.
    set_text(SoundValue, on_off(engine().store().get_int("AudioVolume", 1) != 0));
    const Device& device = engine().device();
    set_text(FullscreenValue, device.can_switch_fullscreen() ? on_off(device.fullscreen()) : "—");
}

void SettingsMenu::OpenSettings() {
    click();
    if (Settings_Panel) platform::SubPage::close_under(*Settings_Panel);
    if (Controls_Panel) platform::SubPage::close_under(*Controls_Panel);
    show_values();
    set_showing(Controls_Panel, false);
    set_showing(Settings_Panel, true);
}

void SettingsMenu::CloseSettings() {
    click();
    set_showing(Controls_Panel, false);
    set_showing(Settings_Panel, false);
}

// One press closes one layer, from the top down. True tells Screens::BackKey that the key is used
// up; false lets it go on to its own screens.
bool SettingsMenu::Back() {
    // A row waiting for a new key takes the back key as "keep the old one".
    if (platform::BindingButton::took_back(engine())) return true;
    if (platform::SubPage::close_last(engine())) return true;
    if (showing(Controls_Panel)) CloseControls();
    else if (showing(Settings_Panel)) CloseSettings();
    else return false;
    return true;
}

// Steps from the value as read, so an out-of-range stored value starts from its default. The clamp
// makes a press at the end of the range harmless: volume 10 plus 1 is stored as 10 again.
void SettingsMenu::step(const settings::IntSetting& s, int by) {
    click();
    Store& store = engine().store();
    store.set_int(s.key, std::clamp(read(store, s) + by, s.min, s.max));
    apply();
}

void SettingsMenu::step_language(int by) {
    click();
    auto all = languages();
    const int count = static_cast<int>(all.size());
    // The place in the list comes from pointer subtraction, so language() must return a reference
    // into the same array that languages() spans.
    const auto at = static_cast<int>(&engine().messages().language() - all.data());
    // Wraps both ways. The extra + count is needed because % keeps the sign in C++: with 5
    // languages, going back from 0 gives -1 % 5 = -1, then 4, the last one.
    const Language& next = all[static_cast<std::size_t>(((at + by) % count + count) % count)];
    std::string why;
    if (!engine().messages().speak(next, why)) {
        Log::warning(std::string("cannot speak ") + next.name + ": " + why);
        return;
    }
    // Stored only once the language is spoken, so a refused one leaves the earlier choice in
    // place. The 1 is added because 0 means following the system's language.
    engine().store().set_int(settings::Language.key, static_cast<int>(&next - all.data()) + 1);
    show_values();
}

void SettingsMenu::NextLanguage() { step_language(1); }
void SettingsMenu::PreviousLanguage() { step_language(-1); }
void SettingsMenu::LoopVolumeUp() { step(settings::LoopVolume, 1); }
void SettingsMenu::LoopVolumeDown() { step(settings::LoopVolume, -1); }
void SettingsMenu::EffectsVolumeUp() { step(settings::EffectsVolume, 1); }
void SettingsMenu::EffectsVolumeDown() { step(settings::EffectsVolume, -1); }
// Steps down from 1 and up from 0, which flips the value within step()'s clamp.
void SettingsMenu::ToggleShowFps() { step(settings::ShowFps, read(engine().store(), settings::ShowFps) == 1 ? -1 : 1); }

// The flip itself is done by Screens::SoundSetting; the label is then read back from the store.
void SettingsMenu::ToggleSound() {
    hub::call_if_present(engine(), "canvas_handler", "SoundSetting");
    show_values();
}

void SettingsMenu::ToggleFullscreen() {
    click();
    Device& device = engine().device();
    if (device.can_switch_fullscreen()) device.set_fullscreen(!device.fullscreen());
    show_values();
}

void SettingsMenu::OpenControls() {
    click();
    if (Controls_Panel) platform::SubPage::close_under(*Controls_Panel);
    set_showing(Controls_Panel, true);
}

void SettingsMenu::CloseControls() {
    click();
    set_showing(Controls_Panel, false);
}

void SettingsMenu::ResetSettings() {
    Store& store = engine().store();
    for (const auto* s : {&settings::LoopVolume, &settings::EffectsVolume, &settings::ShowFps})
        store.set_int(s->key, s->fallback);
    store.set_int(settings::Language.key, settings::Language.fallback);
    // The display page's and the controller's rows (the bindings keep theirs: the controls
    // page resets them).
    platform::StoredChoice::reset_all(engine());
    std::string why;
    // Spoken before apply(), whose show_values() writes the name of the language now in use.
    engine().messages().speak(language_for_locale(LocaleEnvironment::from_process()), why);
    click();
    apply();
}

void SettingsMenu::update() {
    // The sound switch and fullscreen can change from elsewhere (M, F11) while the screen shows.
    if (showing(Settings_Panel)) show_switches();
    if (!showing(FpsCounter)) return;
    // Unscaled time, because the pause screen sets the time scale to 0 and scaled time would stop
    // the counter there.
    fps_time_ += engine().time().unscaled_delta_time();
    ++fps_frames_;
    // Averages over at least half a second, so the number stays readable: 30 frames in 0.5 s show
    // as 60 FPS.
    if (fps_time_ >= 0.5f) {
        set_text(FpsText, std::to_string(static_cast<int>(std::lround(fps_frames_ / fps_time_))) + " FPS");
        fps_time_ = 0;
        fps_frames_ = 0;
    }
}

}  // namespace sky::game
