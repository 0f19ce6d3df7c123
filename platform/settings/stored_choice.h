#pragma once
// One row of a settings screen for a whole-number setting in the store: its value text shows
// the stored choice (read with its default, range and step, as IntSetting reads it), and Next,
// Previous and Toggle store the neighbouring choice at once. Whatever applies the setting reads
// the store (the display settings, the controller's stick), so the row needs to know nothing of it.
//
// Content fields: key, fallback, min, max, step (the setting); labels (one text per choice from
// min up, e.g. "OFF", "ON"; empty: the number and then suffix); suffix ("%"); value (the Text
// showing it); needs_window (the choice means nothing without a window: shown as "—", not stepped);
// sound (an AudioSource that plays click on each change).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"
#include "engine/services/int_setting.h"

namespace sky {
class AudioSource;
class Text;
}  // namespace sky

namespace sky::platform {

class StoredChoice : public Component {
    SKY_COMPONENT(StoredChoice)
public:
    std::string key;
    int fallback = 0, min = 0, max = 1, step = 1;
    std::vector<std::string> labels;
    std::string suffix;
    Ref<Text> value;
    bool needs_window = false;
    Ref<AudioSource> sound;
    std::string click = "btn_click";

    void Next();
    void Previous();
    // Next, wrapping round to the first choice after the last.
    void Toggle();

    IntSetting setting() const { return {key, fallback, min, max, step}; }
    int current() const;
    // What the value text shows for a choice.
    std::string shown(int choice) const;
    bool usable() const;

    void on_enable() override;
    void update() override;
    static void declare(TypeBuilder<StoredChoice>& t);

    // Every StoredChoice in the scene back to its default (the settings screen's reset).
    static void reset_all(Engine& engine);

private:
    void store(int choice);
    void show();
    std::uint64_t shown_writes_ = ~0ull;
};

}  // namespace sky::platform
