#pragma once
// What a player can see of the game: the objects on the screen and in the city, found by name,
// the helicopter's pose, and how high the ground and the buildings stand under a point (the
// ray the altitude readout casts, from above).
#include <map>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sky {
class Engine;
class GameObject;
}  // namespace sky

namespace sky::autopilot {

class Eyes {
public:
    explicit Eyes(Engine& engine) : engine_(engine) {}

    // The object whose path ends with tail ("M_complete_Panel/Continue"), or null. Found once and
    // remembered while it lives.
    GameObject* find(std::string_view tail);
    // Shown on the screen (or in the city): the object and every parent active.
    bool showing(std::string_view tail);
    // The text on the object, or "".
    std::string text(std::string_view tail);

    // The player's helicopter when it flies (the live copy tagged "Player"), or null.
    GameObject* helicopter();
    // The environment of mission `number` (1-15) while it stands in the city, or null.
    GameObject* mission(int number);

    // The top of whatever stands under (x, z): buildings, trees, hazards, the ground or water;
    // the helicopter, the missions' own pieces and missiles are not obstacles.
    float ground_at(float x, float z);
    // The highest ground_at along the line from a to b, sampled every few metres, with a band
    // either side of it.
    float highest_along(Vec3 a, Vec3 b, float half_width);

    Engine& engine() { return engine_; }

private:
    bool ignored(const GameObject& o) const;

    Engine& engine_;
    std::map<std::string, Ref<GameObject>, std::less<>> found_;
    // Names not found, and the frame they were last looked for: a whole-scene search is not
    // repeated every frame for something that is not there (the consent screen, mostly).
    std::map<std::string, long long, std::less<>> missed_;
};

std::string mission_name(int number);  // "Mission07(Clone)"

}  // namespace sky::autopilot
