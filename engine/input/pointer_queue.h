#pragma once
// Pointer events (mouse buttons and fingers) on their way from the window, or an input script,
// to the UI event system. Positions are window pixels, origin at the top left. Each finger has
// its own id; the mouse is id 0.
#include <vector>

#include "engine/core/math.h"

namespace sky {

struct PointerEvent {
    enum class Type { Down, Move, Up, Cancel };
    Type type;
    int id;
    Vec2 position;
};

class PointerQueue {
public:
    void push(const PointerEvent& e) { events_.push_back(e); }
    const std::vector<PointerEvent>& events() const { return events_; }
    void clear() { events_.clear(); }

    // The window's drawable size in pixels (headless runs use the configured size).
    Vec2 window_size{1280, 720};

private:
    std::vector<PointerEvent> events_;
};

}  // namespace sky
