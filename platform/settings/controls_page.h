#pragma once
// The controls page around the binding rows: a note that shows while two actions share a key or
// a controller input, and the reset of every binding to its default.
//
// Content fields: note (shown while any binding clashes), sound (an AudioSource that plays click).
#include <cstdint>
#include <string>

#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"

namespace sky {
class AudioSource;
}

namespace sky::platform {

class ControlsPage : public Component {
    SKY_COMPONENT(ControlsPage)
public:
    Ref<GameObject> note;
    Ref<AudioSource> sound;
    std::string click = "btn_click";

    void ResetBindings();
    // Any two actions that can be used at once share a key or a controller input.
    static bool any_conflict(Engine& engine);

    void on_enable() override;
    void update() override;
    static void declare(TypeBuilder<ControlsPage>& t);

private:
    std::uint64_t shown_revision_ = ~0ull;
};

// A page inside a screen (the display page of the settings, the controller's page of the
// controls) that buttons open and close; the back key closes the last one opened first.
class SubPage : public Component {
    SKY_COMPONENT(SubPage)
public:
    Ref<AudioSource> sound;
    std::string click = "btn_click";

    void Open();
    void Close();
    // Closes the page opened last that still shows; false when none does.
    static bool close_last(Engine& engine);
    // Closes every page under the object, so a screen opens again on its first page.
    static void close_under(GameObject& screen);

    void on_destroy() override;
    static void declare(TypeBuilder<SubPage>& t);
};

}  // namespace sky::platform
