#pragma once
// A one-line note over everything on screen, on a canvas of its own kept across scene loads:
// the screenshot note at the foot of the screen, the saving warning at the top. It takes no
// pointer, so it never covers a button.
#include <string>

#include "engine/core/ref.h"

namespace sky {
class Engine;
class GameObject;
}  // namespace sky

namespace sky::app {

class ScreenNote {
public:
    enum class Edge { Top, Foot };
    ScreenNote(Engine& engine, std::string name, Edge edge) : engine_(engine), name_(std::move(name)), edge_(edge) {}

    // Shown for seconds of real time, or until hidden when seconds is 0.
    void show(const std::string& text, float seconds);
    void hide();
    bool showing() const;
    // Counts a shown note's time down; call once a frame.
    void tick();

private:
    void build();
    Engine& engine_;
    std::string name_;
    Edge edge_;
    Ref<GameObject> root_;
    float left_ = 0;
    bool timed_ = false;
};

}  // namespace sky::app
