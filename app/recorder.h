#pragma once
// Records a run as an input script that replays it exactly: the seed and the store's values at
// the start, each frame's time step when it changes, every key pressed and let go, and every
// pointer press, release and drag on the UI object it reached, and the game controller: plugged
// in or pulled out, its buttons and its sticks. Installed right after the
// window's input, before the UI handles the pointers, so it sees the screen they were aimed at.
// It also tells whether anything but the autopilot touched the game this frame.
// Lines gather in memory and reach the files about once a second of the run (and at the end),
// so steady play costs neither an allocation nor a write a frame.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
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
    void frame_time(double run_time);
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

    // Buffered lines go to the files now.
    void flush();

    // Seconds of run time buffered lines may wait before they are written.
    static constexpr double flush_interval = 1.0;
    // Bytes buffered that are written at once, whatever the time.
    static constexpr std::size_t flush_bytes = 16 * 1024;

private:
    // One line of the script from its pieces, at the end of the buffer.
    void line(std::initializer_list<std::string_view> pieces);
    // The current frame's time and a space, as lines start.
    std::string_view at() const { return {at_, at_length_}; }
    std::string path_at(Vec2 position, bool& drag_area);
    void record_keys();
    void record_gamepad();
    void record_pointers();

    struct Drag {
        Ref<GameObject> area;
        std::string path;
        Vec2 last{0.5f, 0.5f};
    };

    Engine& engine_;
    std::vector<std::FILE*> files_;
    std::string out_;
    double flushed_at_ = 0;
    double time_ = 0;
    char at_[40] = "0 ";
    std::size_t at_length_ = 2;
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

// A number written into text (room for 32 characters) so that reading it back gives the same
// double; the count of characters.
std::size_t exact_into(char* text, double value);

}  // namespace sky::app
