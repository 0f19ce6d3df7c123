#pragma once
// A note over everything on screen, on a canvas of its own kept across scene loads: the saving
// warning across the top, the screenshot note in the middle under the top row. It takes no
// pointer; the screenshot note is also narrow enough to stay clear of the buttons and panels
// every screen keeps at its sides and foot (the stick, the hold buttons, PLAY), wrapping a long
// folder name onto a second line.
#include <string>

#include "engine/core/ref.h"

namespace sky {
class Engine;
class GameObject;
}  // namespace sky

namespace sky::app {

class ScreenNote {
public:
    enum class Edge { Top, UnderTopRow };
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
