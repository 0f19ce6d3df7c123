/*
 * Draws the mission pointers over the flight view, once a frame in late_update. The objective's
 * position is projected to window pixels; edge_point decides between the marker and the edge
 * arrow, clear_of slides the chosen one off the visible panels, and place writes the result in
 * canvas units. The aim mark and the hook marker are handled afterwards by place_aim and
 * place_hook, which do not depend on there being an objective. Pixel coordinates have y growing
 * downward and canvas coordinates have y growing upward, so each conversion flips y.
 */
#include "game/objective_marker.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "helicopter/helicopter_controller.h"
#include "hub/children.h"
#include "hub/game_hub.h"
#include "hub/mission_table.h"
#include "hub/showing.h"
#include "missions/mission_objective.h"
#include "missions/missile_sight.h"

namespace sky::game {

SKY_REGISTER_COMPONENT(ObjectiveMarker)

void ObjectiveMarker::declare(TypeBuilder<ObjectiveMarker>& t) {
    SKY_FIELD(t, Marker);
    SKY_FIELD(t, MarkerDistance);
    SKY_FIELD(t, EdgeArrow);
    SKY_FIELD(t, Arrows);
    SKY_FIELD(t, EdgeDistance);
    SKY_FIELD(t, AimMark);
    SKY_FIELD(t, LockBracket);
    SKY_FIELD(t, BracketCorners);
    SKY_FIELD(t, HookMarker);
    SKY_FIELD(t, HookHeight);
    SKY_FIELD(t, BracketOpen);
    SKY_FIELD(t, BracketCloseTime);
    SKY_FIELD(t, KeepOut);
    SKY_FIELD(t, LabelRoom);
    SKY_FIELD(t, EdgeMargin);
    SKY_FIELD(t, AimDistance);
    SKY_FIELD(t, TargetLift);
}

// Scales the offset from the window's centre until it meets the rectangle inset by the margin. In
// a 1280 by 720 window with margin 64, a point at (1600, 360) in front of the camera has offset
// (960, 0) and room (576, 296), so t is 0.6, the arrow stands at (1216, 360) and head is 0. When
// the result is false, at and head are left untouched.
bool edge_point(Vec3 screen, Vec2 size, float margin, Vec2& at, int& head) {
    const Vec2 half = size * 0.5f;
    const bool inside = screen.z > 0 && screen.x >= margin && screen.x <= size.x - margin && screen.y >= margin &&
                        screen.y <= size.y - margin;
    if (inside) return false;
    Vec2 d(screen.x - half.x, screen.y - half.y);
    // Behind the camera the projection mirrors through the centre.
    if (screen.z <= 0) d = -d;
    if (glm::length(d) < 1e-3f) d = Vec2(0, size.y);  // straight behind: point down, toward the tail
    // At least one pixel of room each way, so that a window narrower than two margins cannot give
    // a zero or negative divisor below.
    const Vec2 room(std::max(1.0f, half.x - margin), std::max(1.0f, half.y - margin));
    // The nearer of the two sides limits the scale; 1e9 takes an axis with no offset out of the
    // comparison. The scale can exceed 1, which pushes a point behind the camera that projects
    // near the centre out to the edge.
    const float t = std::min(d.x != 0 ? room.x / std::abs(d.x) : 1e9f, d.y != 0 ? room.y / std::abs(d.y) : 1e9f);
    at = half + d * t;
    // Screen Y grows downward: a negative d.y is up.
    if (std::abs(d.x) / room.x >= std::abs(d.y) / room.y) head = d.x > 0 ? 0 : 2;
    else head = d.y < 0 ? 1 : 3;
    return true;
}

// Tries 65 evenly spaced points and takes the first free one, so the result can overshoot by up to
// 1/64 of the line. From (1216, 360) toward (640, 360) a step is 9 pixels: with a half width of 30
// and a panel starting at x = 1100, x must be 1070 or less, and the 17th step gives 1063. Boxes
// that merely touch a panel do not count as covered.
Vec2 clear_of(Vec2 at, Vec2 toward, Vec2 half, const std::vector<UiRect>& panels) {
    auto covered = [&](Vec2 p) {
        for (const UiRect& r : panels)
            if (p.x + half.x > r.min.x && p.x - half.x < r.max.x && p.y + half.y > r.min.y && p.y - half.y < r.max.y)
                return true;
        return false;
    };
    constexpr int steps = 64;
    for (int i = 0; i <= steps; ++i) {
        const Vec2 p = at + (toward - at) * (static_cast<float>(i) / steps);
        if (!covered(p)) return p;
    }
    return toward;
}

namespace {
// Called every frame, so the active state is only set when it changes; an unassigned reference is
// ignored.
void show(const Ref<GameObject>& o, bool on) {
    if (o && o->active_self() != on) o->set_active(on);
}
std::string metres(float d) { return std::to_string(static_cast<long>(std::lround(d))) + " m"; }
}  // namespace

void ObjectiveMarker::place(GameObject& element, Vec2 canvas_point) {
    if (auto* rt = element.get_component<RectTransform>()) rt->anchored_position = canvas_point;
}

void ObjectiveMarker::late_update() {
    const hub::GameHub* ch = hub::GameHub::current;
    Camera* camera = Camera::main(engine());
    // Without a running mission this stays null, which hides the marker and the arrow but still
    // lets the aim and hook marks be worked out.
    auto* objective = ch && ch->CurrentMission && hub::GameHub::mission_continue
                          ? ch->CurrentMission->get_component_in_children<missions::MissionObjective>()
                          : nullptr;
    const Vec2 window = engine().pointers().window_size;
    auto* own = game_object().get_component<RectTransform>();
    const float canvas_width = own ? own->rect().size().x : 0;
    // The size checks come before the scale is computed: a zero canvas width would divide by zero,
    // and a zero scale would do so in the conversions.
    if (!ch || !ch->Player || !camera || window.x <= 0 || canvas_width <= 0) {
        show(Marker, false), show(EdgeArrow, false), show(AimMark, false), show(LockBracket, false);
        show(HookMarker, false);
        return;
    }
    const float scale = window.x / canvas_width;  // pixels per canvas unit
    // In a 1920 by 1080 window over a canvas 960 units wide the scale is 2, so pixel (400, 300)
    // becomes (200, 390).
    auto to_canvas = [&](Vec2 px) { return Vec2(px.x / scale, (window.y - px.y) / scale); };
    const Vec3 from = ch->Player->transform().position();

    GameObject* target = objective ? objective->target(from) : nullptr;
    if (!target) {
        show(Marker, false), show(EdgeArrow, false);
    } else {
        const Vec3 p = target->transform().position() + Vec3(0, TargetLift, 0);
        const Vec3 screen = camera->world_to_screen_point(p, window);
        // Measured from the helicopter's origin to the lifted point, so TargetLift is part of the
        // distance shown.
        const std::string distance = metres(glm::length(p - from));
        Vec2 at;
        int head = 0;
        // The panels showing now, in window pixels.
        std::vector<UiRect> panels;
        // Collected afresh each frame, since a panel blocks the marker only while it is active.
        for (const auto& k : KeepOut)
            if (k && k->active_in_hierarchy())
                if (auto* rt = k->get_component<RectTransform>()) panels.push_back(rt->screen_rect());
        const Vec2 centre = window * 0.5f;
        auto half_of = [&](const Ref<GameObject>& o) {
            auto* rt = o ? o->get_component<RectTransform>() : nullptr;
            // Half the element, and room for the distance label under it (kept on both sides).
            return (rt ? rt->screen_rect().size() * 0.5f : Vec2(0, 0)) + Vec2(0, LabelRoom * scale);
        };
        // The choice rests on the objective's true projection, before any sliding, so a panel
        // never turns the marker into an arrow.
        if (edge_point(screen, window, EdgeMargin * scale, at, head)) {
            show(Marker, false);
            show(EdgeArrow, true);
            at = clear_of(at, centre, half_of(EdgeArrow), panels);
            if (EdgeArrow) place(*EdgeArrow, to_canvas(at));
            for (std::size_t i = 0; i < Arrows.size(); ++i) show(Arrows[i], static_cast<int>(i) == head);
            if (EdgeDistance) EdgeDistance->set_text(distance);
        } else {
            show(EdgeArrow, false);
            show(Marker, true);
            const Vec2 over = clear_of(Vec2(screen.x, screen.y), centre, half_of(Marker), panels);
            if (Marker) place(*Marker, to_canvas(over));
            if (MarkerDistance) MarkerDistance->set_text(distance);
        }
    }

    place_aim(*ch, *camera, window, scale);
    place_hook(*ch, *camera, window, scale);
}

void ObjectiveMarker::place_hook(const hub::GameHub& ch, const Camera& camera, Vec2 window, float scale) {
    // The rope copy's hook, while the rope is out in a cargo mission.
    constexpr std::size_t hook_index = 4;
    const bool cargo = hub::GameHub::mission_continue && hub::mission_facts(ch.mission_no).kind == hub::MissionKind::Cargo;
    const GameObject* hook = cargo && hub::showing(ch.Rope) ? hub::child_of(ch.Rope, hook_index) : nullptr;
    std::optional<RaycastHit> ground;
    // The hook, its cargo and the helicopter are on "Ignore Raycast": the ray finds what lies below them.
    if (hook) ground = physics_world(engine()).raycast(hook->transform().position(), Vec3(0, -1, 0), 200.0f,
                                                       Layers::default_raycast_mask, false);
    // With no hook, or no ground within 200 metres below it, z is -1 and the marker is hidden.
    const Vec3 screen = ground ? camera.world_to_screen_point(ground->point, window) : Vec3(0, 0, -1);
    const bool on = ground && screen.z > 0;
    show(HookMarker, on);
    if (!on) return;
    place(*HookMarker, Vec2(screen.x / scale, (window.y - screen.y) / scale));
    if (HookHeight) {
        // Rounding to whole tenths first lets the carry reach the metres: 12.96 becomes 130 tenths
        // and reads 13.0.
        const long tenths = std::lround(ground->distance * 10);
        HookHeight->set_text("HOOK " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " m");
    }
}

void ObjectiveMarker::place_aim(const hub::GameHub& ch, const Camera& camera, Vec2 window, float scale) {
    auto to_canvas = [&](Vec2 px) { return Vec2(px.x / scale, (window.y - px.y) / scale); };
    // Missiles leave the missile spot along its forward direction; the sight on it, if any,
    // says where they meet the AI helicopter and whether a shot now would hit.
    const auto* hc = ch.Player ? ch.Player->get_component<helicopter::HelicopterController>() : nullptr;
    const bool aiming = hub::showing(ch.FireBtn) && hc && hc->MissileSpot;
    const auto* sight = aiming ? hc->MissileSpot->get_component<missions::MissileSight>() : nullptr;
    // Locked implies a non-null sight, which the use of LockedFor further down relies on.
    const bool locked = sight && sight->Locked;
    show(AimMark, aiming && !locked);
    show(LockBracket, locked);
    if (!aiming) return;
    const Transform& spot = hc->MissileSpot->transform();
    // Only the distance to the lead point is used; the mark itself stays on the missile spot's
    // forward line, so it shows where the missile is heading rather than where the target will be.
    const float reach = sight && sight->Tracking ? glm::length(sight->LeadPoint - spot.position()) : AimDistance;
    const Vec3 screen = camera.world_to_screen_point(spot.position() + spot.forward() * reach, window);
    GameObject* mark = locked ? LockBracket.get() : AimMark.get();
    if (!mark) return;
    // A point behind the camera still projects to some pixel, so both marks are hidden instead of
    // being placed there.
    if (screen.z <= 0) {
        show(AimMark, false), show(LockBracket, false);
        return;
    }
    place(*mark, to_canvas(Vec2(screen.x, screen.y)));
    if (!locked) return;
    // The corners start wide and close on the target as the lock settles.
    const float closing = BracketCloseTime > 0 ? std::min(1.0f, sight->LockedFor / BracketCloseTime) : 1.0f;
    const float d = BracketOpen * (2.0f - closing);
    // The order must match BracketCorners: top left, top right, bottom left, bottom right, with y
    // up. Corners beyond the fourth are not moved.
    const Vec2 signs[4] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (std::size_t i = 0; i < BracketCorners.size() && i < 4; ++i)
        if (GameObject* c = BracketCorners[i].get())
            if (auto* rt = c->get_component<RectTransform>()) rt->anchored_position = signs[i] * d;
}

}  // namespace sky::game
