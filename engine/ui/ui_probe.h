#pragma once
// What scripted runs and reports ask of the UI: where a pointer must go to reach a button or
// drag area, and why it cannot (hidden, covered, not interactable), and what is showing.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace sky {

class Engine;
class GameObject;
class Image;
class PointerTarget;
class Text;

struct PointerAim {
    PointerTarget* target = nullptr;  // the button or drag area at or above the object
    Vec2 point{0, 0};                 // window pixels
    std::string problem;              // empty when a pointer at point reaches target
};

// Lays the UI out afresh, then checks that a pointer at the target's aim point would reach it.
PointerAim aim_at(Engine& engine, GameObject& object);

struct ShowingItem {
    GameObject* object;
    const Text* text;            // an enabled text on it, or null
    const Image* filled_image;   // an enabled filled image on it, or null
};

// Every object active under an enabled canvas, in draw order (laid out afresh).
void list_showing(Engine& engine, std::vector<ShowingItem>& out);

}  // namespace sky
