/*
 * Moves a menu focus with the gamepad and turns its A button into pointer events. Each input phase
 * rebuilds the candidates from the current layout, repairs the focus, applies d-pad and stick
 * moves, then handles the press. The visibility phase draws the ring around whatever holds the
 * focus by then. Candidates are raw pointers valid for the current pass, while the focus itself is
 * a Ref that can turn null.
 */
#include "engine/ui/ui_focus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_system.h"

namespace sky {
namespace {

constexpr float stick_threshold = 0.6f;
constexpr float first_repeat = 0.45f, next_repeat = 0.18f;  // seconds, a held stick
// Sideways distance weighs more than distance ahead: the next button in a row or column wins
// over a nearer one off to the side.
constexpr float sideways_weight = 2.5f;
constexpr int press_pointer = Gamepad::pointer_base;

const UiElement* own_element(const UiSystem& ui, const PointerTarget& t) { return ui.element_of(t.game_object()); }

}  // namespace

UiFocus* ui_focus(Engine& engine) { return engine.system<UiFocus>(); }

void UiFocus::skip_under(GameObject& root) {
    // Adding the same root twice changes nothing, so the list does not grow when a screen
    // registers again.
    for (const auto& r : skip_)
        if (r.get() == &root) return;
    skip_.emplace_back(&root);
}

void UiFocus::never_first(GameObject& object) {
    // Entries whose object is gone are dropped here, which keeps the list from growing as screens
    // come and go.
    std::erase_if(never_first_, [](const Ref<GameObject>& r) { return !r; });
    never_first_.emplace_back(&object);
}

// Walks up the parents, so marking a screen's root covers every button below it.
bool UiFocus::skipped(const GameObject& object) const {
    for (const GameObject* o = &object; o; o = o->parent())
        for (const auto& r : skip_)
            if (r.get() == o) return true;
    return false;
}

bool UiFocus::is_candidate(const PointerTarget* t) const {
    return t && std::find(candidates_.begin(), candidates_.end(), t) != candidates_.end();
}

void UiFocus::collect() {
    candidates_.clear();
    // Brings the layout up to date before the elements, aim points and hit tests below read it.
    ui_.layout();
    const Vec2 window = engine_.pointers().window_size;
    bool direct_screen_up = false;
    for (const UiElement& e : ui_.elements()) {
        PointerTarget* t = e.handler;
        // An element may carry the handler of another object, such as a label inside a button;
        // only the target's own element counts, so no target is listed twice through its children.
        if (!t || &t->game_object() != e.object || !t->accepts_pointers()) continue;
        Vec2 aim = t->aim_point();
        // Written as a negated range test so that a NaN coordinate is rejected as well.
        if (!(aim.x >= 0 && aim.y >= 0 && aim.x < window.x && aim.y < window.y)) continue;
        // The target must be what a pointer at that point would reach; a cover over the aim point
        // rules it out even if its edges show.
        const UiElement* top = ui_.hit(aim);
        if (!top || top->handler != t) continue;
        if (skipped(*e.object)) direct_screen_up = true;
        else if (t->takes_focus()) candidates_.push_back(t);
    }
    // The controller works that screen itself: no focus to get in its way.
    if (direct_screen_up) candidates_.clear();
}

bool UiFocus::move(Vec2 direction) {
    PointerTarget* from = focus_.get();
    if (!from || !is_candidate(from)) return false;
    const UiElement* fe = own_element(ui_, *from);
    if (!fe) return false;
    const Vec2 origin = fe->screen_rect.center();
    const float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (len <= 0) return false;
    const Vec2 dir = direction / len;
    PointerTarget* best = nullptr;
    float best_score = 0;
    for (PointerTarget* c : candidates_) {
        if (c == from) continue;
        const UiElement* ce = own_element(ui_, *c);
        if (!ce) continue;
        const Vec2 d = ce->screen_rect.center() - origin;
        const float ahead = d.x * dir.x + d.y * dir.y;
        // Drops targets behind, level with or within a pixel of the current one, so equal rows do
        // not trap the focus.
        if (ahead <= 1) continue;
        const float sideways = std::abs(d.x * dir.y - d.y * dir.x);
        // Moving right, a button at (100, 0) scores 100 and one at (60, 40) scores 60 + 2.5 * 40 =
        // 160, so the first wins although it is farther away.
        const float score = ahead + sideways_weight * sideways;
        if (!best || score < best_score) {
            best = c;
            best_score = score;
        }
    }
    if (!best) return false;
    focus_.reset(best);
    return true;
}

// A new screen's focus starts on its biggest button, the one it is about (GARAGE, PLAY, GO);
// between equals, on the first drawn.
PointerTarget* UiFocus::default_focus() const {
    PointerTarget* best = nullptr;
    float best_area = -1;
    for (PointerTarget* c : candidates_) {
        const UiElement* e = own_element(ui_, *c);
        if (!e) continue;
        const bool banner = std::any_of(never_first_.begin(), never_first_.end(),
                                        [c](const Ref<GameObject>& r) { return r.get() == &c->game_object(); });
        if (banner) continue;
        const Vec2 size = e->screen_rect.size();
        const float area = size.x * size.y;
        // The half-pixel margin keeps rounding differences between equal buttons from overriding
        // draw order.
        if (area > best_area + 0.5f) {
            best = c;
            best_area = area;
        }
    }
    return best;
}

// Another screen came up even though the focused button stayed (one shared by several screens):
// most of what could be focused a frame ago is gone.
bool UiFocus::screen_changed() const {
    if (previous_.empty()) return false;
    std::size_t kept = 0;
    // The old pointers may refer to destroyed targets; they are compared by address and must not
    // be dereferenced.
    for (const PointerTarget* p : previous_) kept += is_candidate(p);
    // With five candidates before, two kept means a new screen (4 < 5) and three kept does not;
    // exactly half kept does not either.
    return kept * 2 < previous_.size();
}

Vec2 UiFocus::stick_direction() const {
    const Gamepad& pad = engine_.gamepad();
    const float x = pad.axis("leftx"), y = pad.axis("lefty");
    // The stronger axis wins: menus move in rows and columns.
    if (std::abs(x) >= std::abs(y) && std::abs(x) >= stick_threshold) return {x > 0 ? 1.0f : -1.0f, 0};
    if (std::abs(y) > std::abs(x) && std::abs(y) >= stick_threshold) return {0, y > 0 ? 1.0f : -1.0f};
    return {0, 0};
}

void UiFocus::input_phase() {
    Gamepad& pad = engine_.gamepad();
    if (!pad.in_use()) {
        // Back to the mouse and keys: the focus goes, and a press in progress lets go.
        if (pressing_) engine_.pointers().push({PointerEvent::Type::Cancel, press_pointer, press_point_});
        pressing_ = false;
        focus_.reset();
        candidates_.clear();
        previous_.clear();
        return;
    }
    // Must come before collect, which clears candidates_; swapping also lets the two lists reuse
    // each other's storage.
    previous_.swap(candidates_);
    collect();
    // Also covers having no focus yet, and leaves it null when there is nothing to focus.
    if (!is_candidate(focus_.get()) || screen_changed()) focus_.reset(default_focus());

    constexpr std::pair<const char*, Vec2> dpad[] = {
        {"dpup", {0, -1}}, {"dpdown", {0, 1}}, {"dpleft", {-1, 0}}, {"dpright", {1, 0}}};
    for (const auto& [button, dir] : dpad)
        if (pad.went_down(button)) move(dir);

    const Vec2 stick = stick_direction();
    // Centring the stick forgets the direction, so the next push moves at once even if it is the
    // same way. A held stick moves immediately, after 0.45 seconds, then every 0.18.
    if (stick.x == 0 && stick.y == 0) stick_dir_ = stick;
    else if (stick.x != stick_dir_.x || stick.y != stick_dir_.y) {
        stick_dir_ = stick;
        move(stick);
        repeat_in_ = first_repeat;
    } else {
        // Unscaled time keeps the repeat rate independent of the game's time scale.
        repeat_in_ -= engine_.time().unscaled_delta_time();
        if (repeat_in_ <= 0) {
            move(stick);
            repeat_in_ = next_repeat;
        }
    }

    if (pad.went_down("a") && focus_ && !pressing_) {
        // The point is stored so that the release goes where the press went, even if the focus or
        // the button moves meanwhile.
        press_point_ = focus_->aim_point();
        engine_.pointers().push({PointerEvent::Type::Down, press_pointer, press_point_});
        pressing_ = true;
    }
    // Tests for not held rather than for a release event, so a tap that starts and ends within one
    // frame still sends both Down and Up. pressing_ pairs each Down with one Up or Cancel.
    if (pressing_ && !pad.held("a")) {
        engine_.pointers().push({PointerEvent::Type::Up, press_pointer, press_point_});
        pressing_ = false;
    }
}

void UiFocus::visibility_phase() {
    PointerTarget* t = focus_.get();
    if (!t || !engine_.gamepad().in_use()) return;
    const UiElement* e = own_element(ui_, *t);
    if (!e) return;
    const float w = ring_width;
    // The ring lies outside the button: with a width of 4, a rect from 100 to 200 gets an outer
    // edge from 96 to 204.
    const Vec2 a = e->screen_rect.min - Vec2(w, w), b = e->screen_rect.max + Vec2(w, w);
    Overlay& o = engine_.overlay();
    OverlayQuad q;
    q.color = ring_color;
    auto edge = [&](Vec2 min, Vec2 max) {
        q.min = min;
        q.max = max;
        o.add(q);
    };
    edge(a, {b.x, a.y + w});
    edge({a.x, b.y - w}, b);
    // The side strips stop short of the top and bottom ones, so the corners are not drawn twice
    // and a translucent ring colour stays even.
    edge({a.x, a.y + w}, {a.x + w, b.y - w});
    edge({b.x - w, a.y + w}, {b.x, b.y - w});
}

}  // namespace sky
