#include "autopilot/screen_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "autopilot/eyes.h"
#include "autopilot/flight.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/minimap.h"

namespace sky::autopilot {

float ScreenView::number_in(const std::string& text) {
    std::string digits;
    bool started = false;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c, started = true;
        else if (started && c == '.') digits += c;
        else if (started && c != ',') break;
    }
    if (digits.empty()) return -1;
    return std::strtof(digits.c_str(), nullptr);
}

std::optional<float> ScreenView::arrow_heading(const unsigned char* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return std::nullopt;
    const float cx = width * 0.5f, cy = height * 0.5f;
    auto solid = [&](float x, float y) {
        const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
        if (ix < 0 || iy < 0 || ix >= width || iy >= height) return false;
        return rgba[(static_cast<std::size_t>(iy) * width + ix) * 4 + 3] >= 128;
    };
    // How far the arrow reaches from the middle along each direction (degrees, 0 up, 90 right).
    auto reach = [&](float degrees) {
        const float r = glm::radians(degrees), dx = std::sin(r), dy = -std::cos(r);
        float d = 0;
        while (d < cx + cy && solid(cx + dx * d, cy + dy * d)) d += 0.25f;
        return d;
    };
    std::vector<float> r(360);
    for (int a = 0; a < 360; ++a) r[static_cast<std::size_t>(a)] = reach(static_cast<float>(a));
    // The tip reaches far where the notch behind it reaches least: the back corners reach as far
    // as the tip, but what lies behind them reaches further than the notch.
    int best = -1;
    float best_score = 0;
    for (int a = 0; a < 360; ++a) {
        const float front = r[static_cast<std::size_t>(a)], back = r[static_cast<std::size_t>((a + 180) % 360)];
        if (front < 2) continue;
        const float score = front / std::max(0.5f, back);
        if (score > best_score) best_score = score, best = a;
    }
    if (best < 0) return std::nullopt;
    // Half way between where the tip's reach falls off either side: its axis.
    const float peak = r[static_cast<std::size_t>(best)];
    float lo = 0, hi = 0;
    while (lo < 40 && reach(static_cast<float>(best) - lo - 0.25f) > peak * 0.8f) lo += 0.25f;
    while (hi < 40 && reach(static_cast<float>(best) + hi + 0.25f) > peak * 0.8f) hi += 0.25f;
    return Flight::wrap(static_cast<float>(best) + (hi - lo) * 0.5f);
}

bool ScreenView::rect_centre(const char* tail, Vec2& px) {
    if (!eyes_.showing(tail)) return false;
    auto* rt = eyes_.find(tail)->get_component<RectTransform>();
    if (!rt || rt->screen_rect().size().x <= 0) return false;
    px = rt->screen_rect().center();
    return true;
}

// The HUD's panels over the view: the marker never covers them, so over one of them it is shown
// beside it, toward the middle of the screen, instead of over what it marks.
bool ScreenView::pushed_aside(const char* tail) {
    static constexpr const char* panels[] = {
        "GamePlay/STC",          "GamePlay/LeftClick",     "GamePlay/SpeedUpClick",   "GamePlay/RightClick",
        "GamePlay/LeftTurnClick", "GamePlay/SpeedDownClick", "GamePlay/RightTurnClick", "GamePlay/FireBtn",
        "GamePlay/WaterBtn",     "GamePlay/DropBtn",       "GamePlay/GunBtn",         "GamePlay/RocketBtn",
        "GamePlay/AltitudeCard", "GamePlay/MissionsBtn",   "GamePlay/Counter",        "GamePlay/HealthCounter",
        "GamePlay/FuelBar1",     "GamePlay/FuelBar2",      "GamePlay/Blinker",        "GamePlay/Pause_Resume",
        "Canvas/MiniMap",        "Canvas/SoundSetting"};
    auto* marker = eyes_.find(tail)->get_component<RectTransform>();
    if (!marker) return false;
    // The marker, with the room its distance label needs above and below it, and a few pixels.
    const UiRect m = marker->screen_rect();
    const Vec2 room(4, m.size().y * 1.2f + 4);
    for (const char* p : panels) {
        if (!eyes_.showing(p)) continue;
        auto* rt = eyes_.find(p)->get_component<RectTransform>();
        if (!rt) continue;
        const UiRect& r = rt->screen_rect();
        if (m.max.x + room.x > r.min.x && m.min.x - room.x < r.max.x && m.max.y + room.y > r.min.y && m.min.y - room.y < r.max.y)
            return true;
    }
    return false;
}

ScreenLook ScreenView::look(double now) {
    ScreenLook s;
    s.t = now;
    Engine& engine = eyes_.engine();
    s.window = engine.pointers().window_size;
    s.flying = eyes_.showing("Canvas/GamePlay");
    if (!s.flying) return s;

    // The altitude readout.
    if (float a = number_in(eyes_.text("AltitudeCard/AltitudeText")); a >= 0) s.altitude = a, s.altitude_seen = true;

    // The minimap: the part of the map it shows is centred on the helicopter; its arrow points
    // the helicopter's way.
    if (GameObject* tracker = eyes_.find("MiniMap/MapTracker"))
        if (auto* map = tracker->get_component<platform::Minimap>(); map && map->drawing()) {
            if (GameObject* image = eyes_.find("MiniMap/MapCanvas/Map"))
                if (auto* raw = image->get_component<RawImage>()) {
                    const Vec2 lo = map->painted_min(), hi = map->painted_max();
                    const Vec4 uv = raw->uv_rect;
                    const float u = uv.x + uv.z * 0.5f, v = uv.y + uv.w * 0.5f;
                    s.map_position = Vec2(lo.x + u * (hi.x - lo.x), hi.y - v * (hi.y - lo.y));
                    s.map_seen = true;
                }
            if (GameObject* arrow = eyes_.find("MiniMap/MapCanvas/Marker"))
                if (auto* raw = arrow->get_component<RawImage>(); raw && raw->texture()) {
                    const Texture& t = *raw->texture();
                    // Worked out again only when the arrow was painted anew.
                    if (t.pixels() != arrow_seen_) {
                        arrow_seen_ = t.pixels();
                        arrow_heading_ = arrow_heading(t.pixels().data(), t.width(), t.height());
                    }
                    // The painted arrow is drawn turned clockwise on the screen by turn_degrees.
                    if (arrow_heading_) s.heading = Flight::wrap(*arrow_heading_ + raw->turn_degrees), s.heading_seen = true;
                }
        }

    // The objective marker, or the arrow at the edge.
    s.marker = rect_centre("ObjectiveMarker/Marker", s.marker_px);
    if (s.marker) {
        s.distance = number_in(eyes_.text("Marker/MarkerDistanceBack/MarkerDistance"));
        s.marker_pushed = pushed_aside("ObjectiveMarker/Marker");
    } else if ((s.edge = rect_centre("ObjectiveMarker/EdgeArrow", s.edge_px))) {
        s.distance = number_in(eyes_.text("EdgeArrow/EdgeDistanceBack/EdgeDistance"));
        const char* heads[] = {"EdgeArrow/ArrowRight", "EdgeArrow/ArrowUp", "EdgeArrow/ArrowLeft", "EdgeArrow/ArrowDown"};
        for (int i = 0; i < 4; ++i)
            if (eyes_.showing(heads[i])) s.edge_head = i;
    }
    // Seen in the view at that distance: along the view's ray through the marker, that far from
    // the helicopter the camera looks at.
    Camera* camera = Camera::main(engine);
    GameObject* heli = eyes_.helicopter();
    if (s.marker && !s.marker_pushed && s.distance >= 0 && camera && heli && s.window.x > 0) {
        const Ray ray = camera->screen_point_to_ray(s.marker_px, s.window);
        const Vec3 o = camera->transform().position() - heli->transform().position();
        const float b = glm::dot(o, ray.direction);
        const float disc = b * b - glm::dot(o, o) + s.distance * s.distance;
        const float along = disc >= 0 ? -b + std::sqrt(disc) : std::max(0.0f, -b);
        const Vec3 rel = o + ray.direction * along;
        // Metres east, up, north.
        s.objective = Vec3(rel.x, rel.y, rel.z);
    }

    // The sight.
    s.locked = eyes_.showing("ObjectiveMarker/LockBracket");
    s.aim_mark = rect_centre("ObjectiveMarker/AimMark", s.aim_px);
    s.hook_marker = rect_centre("ObjectiveMarker/HookMarker", s.hook_px);
    if (s.hook_marker) s.hook_height = number_in(eyes_.text("HookMarker/HookHeightBack/HookHeight"));

    s.fire_button = eyes_.showing("FireBtn/ShootMissile");
    s.water_button = eyes_.showing("WaterBtn/StartSprayWater");
    s.drop_button = eyes_.showing("DropBtn/DropObject");
    if (eyes_.showing("GamePlay/Counter")) {
        s.counter_title = eyes_.text("GamePlay/Counter/Title");
        s.counter_value = eyes_.text("GamePlay/Counter/Value");
    }
    return s;
}

}  // namespace sky::autopilot
