#pragma once
// The menu's attract mode: after a minute untouched on the main menu (never under the consent
// screen or a prompt), the autopilot flies a mission to show what the game asks. It plays
// against a throwaway copy of the store, so nothing it does reaches the player's progress; any
// input hands control back: the player's store returns and the menu is rebuilt as it was, with
// no helicopter left flying. While it flies, a card at the foot of the screen says so.
#include <functional>
#include <memory>

#include "autopilot/autopilot.h"
#include "engine/core/ref.h"

namespace sky {
class Engine;
class Store;
}  // namespace sky

namespace sky::autopilot {

class AttractMode {
public:
    // restore_menu rebuilds the main menu (reloads the scene).
    AttractMode(Engine& engine, std::function<void()> restore_menu, double idle_seconds = 60);
    ~AttractMode();

    // Before each frame, with whether the player touched anything in the last one.
    void step(bool touched);
    bool flying() const { return pilot_ != nullptr; }
    // The autopilot while it flies, else null.
    const Autopilot* pilot() const { return pilot_.get(); }

private:
    bool menu_idle();
    void begin();
    void end();
    bool menu_settled() const;
    void give_back_store();
    void show_card();

    Engine& engine_;
    Eyes eyes_;
    std::function<void()> restore_menu_;
    double idle_seconds_;
    double idle_ = 0;
    int next_mission_ = 1;
    std::unique_ptr<Autopilot> pilot_;
    std::unique_ptr<Store> players_store_;
    Ref<GameObject> card_;  // the card saying it is a demo, on a canvas of its own
    // After a flight: frames the rebuilt menu has had on the throwaway store, and its time left.
    int settle_frames_ = 0;
    double settle_left_ = 0;
};

}  // namespace sky::autopilot
