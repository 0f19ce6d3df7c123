#pragma once
// What a person playing sees on the screen, and nothing else: the HUD objects that are showing
// (their rectangles in window pixels and their texts), the minimap (where the map has scrolled
// to and which way its arrow points) and the altitude readout. The objective marker's spot on
// the screen and its distance text put the objective somewhere in the view; the view's own
// geometry (its field of view and where the chase camera stands behind the helicopter, as the
// helicopter is seen in it) turns that into where the objective lies from the helicopter.
// No world position of anything but the camera's view of the helicopter itself is read.
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace sky::autopilot {

class Eyes;

struct ScreenLook {
    double t = 0;
    bool flying = false;       // the flight HUD is up
    // The helicopter as the screen shows it.
    Vec2 map_position{0, 0};   // where the minimap has scrolled to (metres east, north)
    bool map_seen = false;
    float heading = 0;         // degrees, from the minimap arrow: 0 north (up), 90 east
    bool heading_seen = false;
    float altitude = 0;        // the altitude readout, metres over whatever is below
    bool altitude_seen = false;
    // The objective marker on the screen, or the edge arrow toward it.
    bool marker = false;
    Vec2 marker_px{0, 0};
    bool edge = false;
    Vec2 edge_px{0, 0};
    int edge_head = -1;        // 0 right, 1 up, 2 left, 3 down
    bool marker_pushed = false;  // shown beside a HUD panel it would cover, not over the objective
    float distance = -1;       // the marker's or the arrow's distance text, metres
    // Where the marked objective lies from the helicopter (east, up, north), while it shows.
    std::optional<Vec3> objective;
    // The combat sight: the lock bracket shown (a missile fired now hits).
    bool locked = false;
    bool aim_mark = false;
    Vec2 aim_px{0, 0};
    // Mission buttons on the HUD.
    bool fire_button = false, water_button = false, drop_button = false;
    // The counter plate: "CheckPoint:" "2/4", "Fires:" "7/10", "Distance:" "153/200".
    std::string counter_title, counter_value;
    // The hook's spot on the ground, while the rope is out, and its height over it ("HOOK 3.2 m").
    bool hook_marker = false;
    Vec2 hook_px{0, 0};
    float hook_height = -1;
    Vec2 window{0, 0};
};

class ScreenView {
public:
    explicit ScreenView(Eyes& eyes) : eyes_(eyes) {}
    ScreenLook look(double now);

    // "1,234 m" -> 1234; "" or no digits -> -1.
    static float number_in(const std::string& text);
    // The arrow's heading (degrees, 0 up, 90 right) from the opaque texels of its picture
    // (RGBA, rows top to bottom): the tip is the part farthest from the middle.
    static std::optional<float> arrow_heading(const unsigned char* rgba, int width, int height);

private:
    bool rect_centre(const char* tail, Vec2& px);
    bool pushed_aside(const char* tail);
    Eyes& eyes_;
    std::vector<std::uint8_t> arrow_seen_;
    std::optional<float> arrow_heading_;
};

}  // namespace sky::autopilot
