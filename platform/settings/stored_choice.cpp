/*
 * Next, Previous and Toggle compute a neighbouring choice from the stored one and pass it to
 * store(), which writes it and redraws the text through show(). The row keeps no copy of the
 * choice: show() reads it from the store again and notes the store's write count, and update()
 * redraws once that count has moved. reset_all() writes the defaults straight to the store, so the
 * rows catch up in their next update().
 */
#include "platform/settings/stored_choice.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/services/device.h"
#include "engine/services/store.h"
#include "engine/ui/text.h"

namespace sky::platform {

SKY_REGISTER_COMPONENT(StoredChoice)

void StoredChoice::declare(TypeBuilder<StoredChoice>& t) {
    SKY_FIELD(t, key);
    SKY_FIELD(t, fallback);
    SKY_FIELD(t, min);
    SKY_FIELD(t, max);
    SKY_FIELD(t, step);
    SKY_FIELD(t, labels);
    SKY_FIELD(t, suffix);
    SKY_FIELD(t, value);
    SKY_FIELD(t, needs_window);
    SKY_FIELD(t, sound);
    SKY_FIELD(t, click);
    SKY_METHOD(t, Next);
    SKY_METHOD(t, Previous);
    SKY_METHOD(t, Toggle);
}

int StoredChoice::current() const { return setting().read(engine().store()); }

bool StoredChoice::usable() const { return !needs_window || engine().device().can_switch_fullscreen(); }

std::string StoredChoice::shown(int choice) const {
    if (!usable()) return "\u2014";
    // The step is raised to at least 1 because it divides below. With min 10 and step 5, choice 20
    // gives index 2, the third label; past the last label the number and suffix are shown.
    const int s = std::max(step, 1);
    const int index = (choice - min) / s;
    if (index >= 0 && static_cast<std::size_t>(index) < labels.size()) return labels[static_cast<std::size_t>(index)];
    return std::to_string(choice) + suffix;
}

void StoredChoice::store(int choice) {
    if (sound) sound->play_one_shot(click);
    if (!usable()) return;
    engine().store().set_int(key, choice);
    show();
}

void StoredChoice::Next() { store(setting().stepped(current(), 1)); }
void StoredChoice::Previous() { store(setting().stepped(current(), -1)); }

void StoredChoice::Toggle() {
    // With min 0 and max 1 this goes 0, 1, 0.
    const int now = current();
    store(now >= max ? min : setting().stepped(now, 1));
}

void StoredChoice::show() {
    shown_writes_ = engine().store().write_count();
    if (value) value->set_text(shown(current()));
}

void StoredChoice::on_enable() { show(); }

// The store can change under the row (a reset, another row of the same key).
void StoredChoice::update() {
    if (shown_writes_ != engine().store().write_count()) show();
}

void StoredChoice::reset_all(Engine& engine) {
    Store& store = engine.store();
    std::vector<StoredChoice*> choices;
    for (const auto& root : engine.scene().roots()) {
        choices.clear();
        root->get_components_in_children<StoredChoice>(choices, true);
        // A setting already at its default is not written.
        for (StoredChoice* c : choices)
            if (!c->key.empty() && store.get_int(c->key, c->fallback) != c->fallback) store.set_int(c->key, c->fallback);
    }
}

}  // namespace sky::platform
