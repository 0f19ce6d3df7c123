#pragma once
// Plays an input script into a running engine through the real input path, frame by frame.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/script.h"
#include "app/state_report.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/input/pointer_queue.h"

namespace sky {
class Engine;
class GameObject;
}

namespace sky::app {

class ScriptPlayer {
public:
    ScriptPlayer(Engine& engine, StateReport& report, std::vector<ScriptCommand> commands)
        : engine_(engine), report_(report), commands_(std::move(commands)) {}

    // Runs every command due by run_time (seconds since the run began). False when the script
    // asked to quit or failed; failed() and error() tell which.
    bool run_due(double run_time);
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    bool quit() const { return quit_; }
    // The frame step a replay asks for, once its dt line is due; 0 when none.
    double frame_dt() const { return frame_dt_; }
    // Told of each watch the script sets up (a recording keeps them, so its replay reports alike).
    std::function<void(const ScriptCommand&)> on_watch;

private:
    // A pointer the script holds down: a pressed button or a drag in progress.
    struct HeldPointer {
        int id;
        Ref<GameObject> object;
        Vec2 position;
        Vec2 press_point;
        Vec2 press_offset;  // the knob's offset when the drag began
        bool drag;
    };

    void execute(const ScriptCommand& cmd);
    void fail(const ScriptCommand& cmd, const std::string& why);
    void click(const ScriptCommand& cmd);
    void press(const ScriptCommand& cmd);
    void release(const ScriptCommand& cmd, bool drag);
    void drag(const ScriptCommand& cmd);
    void screenshot(const ScriptCommand& cmd);
    GameObject* find(const ScriptCommand& cmd);
    HeldPointer* held_for(const GameObject* object, bool drag);
    int free_pointer_id() const;
    void pointer(PointerEvent::Type type, int id, Vec2 at);

    Engine& engine_;
    StateReport& report_;
    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
    std::vector<std::string> tapped_;  // released at the next frame
    std::vector<std::string> pad_tapped_;
    std::vector<HeldPointer> held_;
    std::string error_;
    bool quit_ = false;
    double frame_dt_ = 0;
};

// What a replay sets before the run starts: its seed and its store (seed and store lines).
struct ReplayStart {
    std::optional<std::uint64_t> seed;
    bool own_store = false;
    std::vector<std::pair<std::string, int>> store;
};
ReplayStart replay_start(const std::vector<ScriptCommand>& commands);

}  // namespace sky::app
