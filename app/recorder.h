#pragma once
// Records a run as an input script that replays it exactly: the seed and the store's values at
// the start, each frame's time step when it changes, every key pressed and let go, and every
// pointer press, release and drag on the UI object it reached, and the game controller: plugged
// in or pulled out, its buttons and its sticks. Installed right after the
// window's input, before the UI handles the pointers, so it sees the screen they were aimed at.
// It also tells whether anything but the autopilot touched the game this frame.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/engine.h"

namespace sky::app {

class Recorder : public EngineSystem {
public:
    explicit Recorder(Engine& engine) : engine_(engine) {}
    ~Recorder() override;

    // Starts writing to file (replacing it); false when it cannot be opened. Several files may
    // be written at once.
    bool open(const std::filesystem::path& file, std::string& why);
    // The header: seed and the store as the run starts.
    void begin(std::uint64_t seed, const std::vector<std::pair<std::string, int>>& store);
    // Before each frame: its start time on the run's clock and its step.
    void frame(double run_time, double dt);
    // The time lines written before the frame starts carry.
    void frame_time(double run_time) { time_ = run_time; }
    // A line of the script as it stands (a watch), at the current frame's time.
    void keep(const std::string& text);
    // After the last frame: the time the replay stops at.
    void end(double run_time);

    // Pointer ids at or above this are the autopilot's fingers, and keys it says are its own.
    void set_own_inputs(int first_own_pointer, std::function<bool(std::string_view key, bool down)> own_key);
    // Something other than the autopilot pressed, moved or let go this frame.
    bool touched() const { return touched_; }

    void input_phase() override;
    void frame_end() override;

private:
    void line(const std::string& text);
    std::string path_at(Vec2 position, bool& drag_area);
    void record_keys(const std::string& at);
    void record_gamepad(const std::string& at);
    void record_pointers(const std::string& at);

    struct Drag {
        Ref<GameObject> area;
        std::string path;
        Vec2 last{0.5f, 0.5f};
    };

    Engine& engine_;
    std::vector<std::FILE*> files_;
    double time_ = 0;
    double dt_ = -1;
    std::map<std::string, bool, std::less<>> held_;
    bool pad_plugged_ = false;
    std::map<std::string, bool, std::less<>> pad_held_;
    std::map<std::string, float, std::less<>> pad_axes_;
    std::map<int, std::string> pressed_;  // pointer id to the button path it pressed
    std::map<int, Drag> drags_;
    std::vector<int> drags_ended_;
    int first_own_pointer_ = 1 << 30;
    std::function<bool(std::string_view, bool)> own_key_;
    bool touched_ = false;
};

// Numbers written so that reading them back gives the same double.
std::string exact(double value);

}  // namespace sky::app
