/*
 * Runs the controls page's conflict note and reset, and keeps a stack of opened sub-pages so that
 * a back action can close the latest one. The note is recomputed when the bindings' revision
 * changes. Open, Close, close_last, close_under and on_destroy all edit one shared list of raw
 * page pointers.
 */
#include "platform/settings/controls_page.h"

#include <algorithm>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/input/bindings.h"

namespace sky::platform {

SKY_REGISTER_COMPONENT(ControlsPage)
SKY_REGISTER_COMPONENT(SubPage)

void ControlsPage::declare(TypeBuilder<ControlsPage>& t) {
    SKY_FIELD(t, note);
    SKY_FIELD(t, sound);
    SKY_FIELD(t, click);
    SKY_METHOD(t, ResetBindings);
}

bool ControlsPage::any_conflict(Engine& engine) {
    const InputBindings& b = input_bindings(engine);
    for (const ActionSpec& s : b.actions())
        if (b.in_conflict(s.name, BindingDevice::Keyboard) || b.in_conflict(s.name, BindingDevice::Pad)) return true;
    return false;
}

void ControlsPage::ResetBindings() {
    if (sound) sound->play_one_shot(click);
    input_bindings(engine()).reset_to_defaults();
}

// Forces the next update to recompute the note even if no binding changed while the page was
// disabled.
void ControlsPage::on_enable() { shown_revision_ = ~0ull; }

void ControlsPage::update() {
    const std::uint64_t revision = input_bindings(engine()).revision();
    if (revision == shown_revision_) return;
    shown_revision_ = revision;
    if (note) note->set_active(any_conflict(engine()));
}

namespace {
// Opened pages, last opened last.
std::vector<SubPage*>& opened() {
    static std::vector<SubPage*> pages;
    return pages;
}
}  // namespace

void SubPage::declare(TypeBuilder<SubPage>& t) {
    SKY_FIELD(t, sound);
    SKY_FIELD(t, click);
    SKY_METHOD(t, Open);
    SKY_METHOD(t, Close);
}

void SubPage::Open() {
    if (sound) sound->play_one_shot(click);
    auto& pages = opened();
    // Keeps each page in the list once and moves a reopened one to the end: with A, B open,
    // opening A again gives B, A.
    std::erase(pages, this);
    pages.push_back(this);
    game_object().set_active(true);
}

void SubPage::Close() {
    if (sound) sound->play_one_shot(click);
    std::erase(opened(), this);
    game_object().set_active(false);
}

bool SubPage::close_last(Engine& engine) {
    auto& pages = opened();
    while (!pages.empty()) {
        SubPage* page = pages.back();
        pages.pop_back();
        // Entries of another engine, or pages already hidden, are dropped without being closed,
        // and the search goes on to the one below. False means no page was closed, so the caller
        // can handle back itself.
        if (&page->engine() == &engine && page->game_object().active_in_hierarchy()) {
            page->Close();
            return true;
        }
    }
    return false;
}

void SubPage::close_under(GameObject& screen) {
    std::vector<SubPage*> pages;
    screen.get_components_in_children<SubPage>(pages, true);
    for (SubPage* page : pages) {
        // Hides the page directly rather than through Close, so no click is played for each one.
        std::erase(opened(), page);
        page->game_object().set_active(false);
    }
}

// The list does not own its pages, so a destroyed one must leave it before close_last could
// dereference it.
void SubPage::on_destroy() { std::erase(opened(), this); }

}  // namespace sky::platform
