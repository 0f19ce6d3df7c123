#pragma once
// What a player's hands do: keys held and let go, on-screen buttons clicked, held and lifted,
// all through the engine's keyboard and the UI event path, as input scripts drive them.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sky {
class Engine;
class GameObject;
}  // namespace sky

namespace sky::autopilot {

class Eyes;

class Hands {
public:
    Hands(Engine& engine, Eyes& eyes) : engine_(engine), eyes_(eyes) {}

    // Holds the key down while on is true; only changes reach the keyboard.
    void key(const std::string& name, bool on);
    // A press and release on the UI object at the end of tail. False (nothing pressed) when it
    // is not showing, covered or not a button.
    bool click(std::string_view tail);
    // Keeps a finger on the button while on is true. False when it cannot be reached.
    bool hold(std::string_view tail, bool on);
    bool holding(std::string_view tail) const { return fingers_.count(std::string(tail)) != 0; }
    // Every key and finger lifted.
    void let_go();
    // Whether this key change is one the hands made since forget_changes(); fingers are told
    // apart by their ids, from first_finger up.
    bool made(std::string_view key, bool down) const;
    void forget_changes() { changes_.clear(); }
    // Fingers of its own, clear of the mouse (0), touches and scripted pointers.
    static constexpr int first_finger = 40;

private:
    struct Finger {
        int id;
        Vec2 at;
    };
    int free_id() const;

    Engine& engine_;
    Eyes& eyes_;
    std::map<std::string, bool> keys_;
    std::map<std::string, Finger> fingers_;
    std::vector<std::pair<std::string, bool>> changes_;
};

}  // namespace sky::autopilot
