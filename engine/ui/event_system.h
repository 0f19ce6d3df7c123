#pragma once
// Turns pointer events (the mouse and each finger on its own) into presses, releases, clicks
// and drags on the topmost visible button or drag area under each pointer. It runs in the
// input phase and consumes the pointer queue the window and input scripts fill.
#include <vector>

#include "engine/core/ref.h"
#include "engine/engine.h"

namespace sky {

class PointerTarget;
class UiSystem;

class EventSystem : public EngineSystem {
public:
    EventSystem(Engine& engine, UiSystem& ui) : engine_(engine), ui_(ui) {}

    void input_phase() override;
    // What the pointer holds now, or null.
    PointerTarget* held_by(int pointer) const;
    std::size_t held_count() const { return held_.size(); }

private:
    struct Held {
        int id;
        Ref<PointerTarget> target;
    };
    void handle(const PointerEvent& e);
    PointerTarget* target_at(Vec2 position);
    void drop(int id);

    Engine& engine_;
    UiSystem& ui_;
    std::vector<Held> held_;
    bool stale_ = true;  // a handler ran since the last layout
};

}  // namespace sky
