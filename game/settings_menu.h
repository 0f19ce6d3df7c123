#pragma once
// The settings screen, from the main menu and the pause screen: the language, the two volumes,
// sound on and off (the game's own sound switch), fullscreen, a frame counter, and the display
// and controls pages (their rows are platform/settings components of their own, read by what
// applies them). Every change applies at once and is stored; the stored values apply when the
// game starts. Esc (the back key) cancels a binding row waiting for a key, then closes the page
// on top, then the controls page, then the screen.
#include <string>

#include "engine/reflect/type_builder.h"
#include "engine/ui/text.h"
#include "game/settings_keys.h"

namespace sky {
class Store;
}

namespace sky::game {

class SettingsMenu : public Component {
    SKY_COMPONENT(SettingsMenu)
public:
    static SettingsMenu* current;

    Ref<GameObject> Settings_Panel, Controls_Panel, FpsCounter;
    Ref<Text> LanguageValue, LoopVolumeValue, EffectsVolumeValue, SoundValue, FullscreenValue, ShowFpsValue, FpsText;
    std::string btn_click = "btn_click";  // played by the AudioSource on the same object

    void OpenSettings();
    void CloseSettings();
    void NextLanguage();
    void PreviousLanguage();
    void LoopVolumeUp();
    void LoopVolumeDown();
    void EffectsVolumeUp();
    void EffectsVolumeDown();
    // The game's own sound switch (AudioVolume), as the button at the top right.
    void ToggleSound();
    void ToggleFullscreen();
    void ToggleShowFps();
    void OpenControls();
    void CloseControls();
    void ResetSettings();

    // The back key: closes the controls page or the screen; false when neither was showing.
    bool Back();

    // A setting as stored, or its default when the stored value is out of its range.
    static int read(Store& store, const settings::IntSetting& s);

    void awake() override;
    void start() override;
    void on_destroy() override;
    void update() override;
    static void declare(TypeBuilder<SettingsMenu>& t);

private:
    void click();
    void step(const settings::IntSetting& s, int by);
    void apply();
    void show_values();
    void show_switches();  // the values that can change from elsewhere
    void step_language(int by);

    float fps_time_ = 0;
    int fps_frames_ = 0;
};

}  // namespace sky::game
