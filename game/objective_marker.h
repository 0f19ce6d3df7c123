#pragma once
// The HUD's pointer to the running mission's next objective (the next ring, the AI helicopter,
// a crate, the drop zone, the pad, the nearest fire): a marker with the distance where it is on
// screen, an arrow with the distance at the screen's edge when it is not. In combat an aim mark
// shows where a missile would go.
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/reflect/type_builder.h"
#include "hub/game_hub.h"

namespace sky {
class Camera;
class Text;
}  // namespace sky

namespace sky::game {


class ObjectiveMarker : public Component {
    SKY_COMPONENT(ObjectiveMarker)
public:
    Ref<GameObject> Marker;                // placed over the objective
    Ref<Text> MarkerDistance;
    Ref<GameObject> EdgeArrow;             // placed on the screen's edge toward the objective
    std::vector<Ref<GameObject>> Arrows;   // the edge arrow's heads: right, up, left, down
    Ref<Text> EdgeDistance;
    Ref<GameObject> AimMark;               // shown while the fire button is, unless locked
    Ref<GameObject> LockBracket;           // replaces the aim mark while the missile sight is locked
    std::vector<Ref<GameObject>> BracketCorners;  // its corners: top left, top right, bottom left, bottom right
    Ref<GameObject> HookMarker;            // cargo missions: the hook's point on the ground below it
    Ref<Text> HookHeight;                  // the hook's height over that point
    float BracketOpen = 24;                // canvas units from the centre to a corner when fully closed
    float BracketCloseTime = 0.25f;        // seconds the corners take to close in
    // HUD panels the marker and the edge arrow keep out of while they show (joystick, hold
    // buttons, mission buttons, minimap, top panels): they slide toward the screen's centre.
    std::vector<Ref<GameObject>> KeepOut;
    float LabelRoom = 56;                  // canvas units kept below them for their distance label
    float EdgeMargin = 64;                 // canvas units kept between the arrow and the edge
    float AimDistance = 120;               // metres ahead of the missile spot
    float TargetLift = 2;                  // aim the marker this far above the objective's origin

    void late_update() override;
    static void declare(TypeBuilder<ObjectiveMarker>& t);

private:
    void place(GameObject& element, Vec2 canvas_point);
    void place_aim(const hub::GameHub& ch, const Camera& camera, Vec2 window, float scale);
    void place_hook(const hub::GameHub& ch, const Camera& camera, Vec2 window, float scale);
};

// Where an edge arrow stands for an objective at `screen` (window pixels, origin top left; z < 0
// behind the camera) in a window of `size` pixels, `margin` pixels in from the edge; and which of
// the four heads (0 right, 1 up, 2 left, 3 down) points at it. On-screen points return false.
bool edge_point(Vec3 screen, Vec2 size, float margin, Vec2& at, int& head);

// `at` moved along the line toward `toward` just far enough that a box of half size `half`
// around it overlaps none of `panels` (all in window pixels); `at` itself when it overlaps none.
// When the whole line is covered, `toward`.
Vec2 clear_of(Vec2 at, Vec2 toward, Vec2 half, const std::vector<UiRect>& panels);

}  // namespace sky::game
