#include "app/recorder.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "engine/services/file_bytes.h"

#include "engine/core/game_object.h"
#include "engine/input/gamepad.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_system.h"

namespace sky::app {
namespace {

// Paths and key names with spaces go in double quotes.
std::string quote_if_spaced(const std::string& s) { return s.find(' ') == std::string::npos ? s : "\"" + s + "\""; }

// A controller's name as the driver gives it, made safe for one quoted script word.
std::string pad_name(std::string name) {
    std::erase_if(name, [](char c) { return c == '"' || static_cast<unsigned char>(c) < 0x20; });
    return name.empty() ? "Controller" : name;
}

}  // namespace

std::size_t exact_into(char* text, double value) {
    const int n = std::snprintf(text, 32, "%.17g", value);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

Recorder::~Recorder() {
    flush();
    for (std::FILE* f : files_) std::fclose(f);
}

bool Recorder::open(const std::filesystem::path& file, std::string& why) {
    // A new file renamed over the name: a link or a pipe planted there is never written through
    // or waited on.
    int fd = create_regular_file(file, why);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (!f) {
        if (fd >= 0) ::close(fd);
        if (why.empty()) why = std::strerror(errno);
        return false;
    }
    // Lines already buffered belong to every file.
    if (files_.empty()) out_.reserve(2 * flush_bytes);
    files_.push_back(f);
    return true;
}

void Recorder::line(std::initializer_list<std::string_view> pieces) {
    if (files_.empty()) return;
    for (std::string_view piece : pieces) out_.append(piece);
    out_.push_back('\n');
}

void Recorder::flush() {
    flushed_at_ = time_;
    if (out_.empty()) return;
    for (std::FILE* f : files_) {
        std::fwrite(out_.data(), 1, out_.size(), f);
        std::fflush(f);
    }
    out_.clear();
}

void Recorder::frame_time(double run_time) {
    time_ = run_time;
    at_length_ = exact_into(at_, run_time);
    at_[at_length_++] = ' ';
}

void Recorder::begin(std::uint64_t seed, const std::vector<std::pair<std::string, int>>& store) {
    line({"# skyhaul replay: play it back with --script"});
    line({"0 seed ", std::to_string(seed)});
    line({"0 store"});
    for (const auto& [key, value] : store) line({"0 store ", quote_if_spaced(key), " ", std::to_string(value)});
}

void Recorder::frame(double run_time, double dt) {
    frame_time(run_time);
    touched_ = false;
    if (dt != dt_) {
        dt_ = dt;
        char step[32];
        line({at(), "dt ", std::string_view(step, exact_into(step, dt))});
    }
}

void Recorder::keep(const std::string& text) {
    // The verb and its arguments as written, after the time.
    const auto space = text.find(' ');
    line({at(), space == std::string::npos ? std::string_view(text) : std::string_view(text).substr(space + 1)});
}

void Recorder::end(double run_time) {
    frame_time(run_time);
    line({at(), "quit"});
    flush();
}

void Recorder::set_own_inputs(int first_own_pointer, std::function<bool(std::string_view, bool)> own_key) {
    first_own_pointer_ = first_own_pointer;
    own_key_ = std::move(own_key);
}

std::string Recorder::path_at(Vec2 position, bool& drag_area) {
    drag_area = false;
    UiSystem* ui = engine_.system<UiSystem>();
    if (!ui) return "";
    ui->layout();
    const UiElement* e = ui->hit(position);
    if (!e || !e->handler) return "";
    drag_area = dynamic_cast<DragArea*>(e->handler) != nullptr;
    return e->handler->game_object().path();
}

void Recorder::input_phase() {
    record_keys();
    record_gamepad();
    record_pointers();
}

namespace {

// A held input's changes this frame, in order (true pressed, false let go), from what it was
// when last seen and what the frame says.
struct Changes {
    bool pressed[2];
    int count = 0;
    const bool* begin() const { return pressed; }
    const bool* end() const { return pressed + count; }
};

Changes changes_of(bool& was, bool held, bool down, bool up) {
    Changes changes;
    if (!was && held) changes = {{true}, 1};
    else if (was && !held) changes = {{false}, 1};
    else if (!was && !held && down) changes = {{true, false}, 2};
    else if (was && held && up) changes = {{false, true}, 2};
    was = held;
    return changes;
}

// The entry of a map by a name, made only the first time the name is seen.
template <typename Map>
typename Map::mapped_type& entry(Map& map, std::string_view name, typename Map::mapped_type first) {
    auto it = map.find(name);
    if (it == map.end()) it = map.emplace(std::string(name), first).first;
    return it->second;
}

}  // namespace

void Recorder::record_keys() {
    engine_.keyboard().for_each_key([&](std::string_view name, bool held, bool down, bool up) {
        for (bool pressed : changes_of(entry(held_, name, false), held, down, up)) {
            line({at(), pressed ? "key_down " : "key_up ", name});
            if (!own_key_ || !own_key_(name, pressed)) touched_ = true;
        }
    });
}

// The controller replays as one pad: several plugged in feed the same state anyway, and pulling
// one out lets go of everything, which the button and stick lines then show.
void Recorder::record_gamepad() {
    const Gamepad& pad = engine_.gamepad();
    const bool plugged = pad.connected() > 0;
    if (plugged != pad_plugged_) {
        pad_plugged_ = plugged;
        if (plugged) line({at(), "pad_plug ", quote_if_spaced(pad_name(pad.name()))});
        else line({at(), "pad_unplug"});
        touched_ = true;
    }
    // Pulled out, it let go of everything: the replay's pad_unplug does the same, and a script
    // takes no controller input with none plugged in.
    const auto write = [&](std::initializer_list<std::string_view> pieces) {
        if (!plugged) return;
        line(pieces);
        touched_ = true;
    };
    pad.for_each_button([&](std::string_view name, bool held, bool down, bool up) {
        for (bool pressed : changes_of(entry(pad_held_, name, false), held, down, up))
            write({at(), pressed ? "pad_down " : "pad_up ", name});
    });
    pad.for_each_axis([&](std::string_view name, float value) {
        float& was = entry(pad_axes_, name, 0.0f);
        if (was == value) return;
        was = value;
        char number[32];
        write({at(), "pad_axis ", name, " ", std::string_view(number, exact_into(number, value))});
    });
}

void Recorder::record_pointers() {
    const auto& events = engine_.pointers().events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const PointerEvent& e = events[i];
        // The controller's own presses follow from its buttons, which replay them.
        if (e.id >= Gamepad::pointer_base) continue;
        if (e.id < first_own_pointer_) touched_ = true;
        switch (e.type) {
            case PointerEvent::Type::Down: {
                bool drag = false;
                const std::string path = path_at(e.position, drag);
                if (path.empty()) break;
                if (drag) {
                    drags_[e.id] = Drag{Ref<GameObject>(engine_.find(path)), path, {0.5f, 0.5f}};
                    break;
                }
                bool lifted = false;
                for (std::size_t j = i + 1; j < events.size() && !lifted; ++j)
                    lifted = events[j].id == e.id && events[j].type != PointerEvent::Type::Move;
                if (lifted) line({at(), "click ", quote_if_spaced(path)});
                else {
                    line({at(), "press ", quote_if_spaced(path)});
                    pressed_[e.id] = path;
                }
                break;
            }
            case PointerEvent::Type::Up:
            case PointerEvent::Type::Cancel:
                if (auto it = pressed_.find(e.id); it != pressed_.end()) {
                    line({at(), "release ", quote_if_spaced(it->second)});
                    pressed_.erase(it);
                } else if (drags_.count(e.id)) {
                    drags_ended_.push_back(e.id);
                }
                break;
            case PointerEvent::Type::Move: break;
        }
    }
}

// Drags are written as the position the knob reached, once the UI has moved it.
void Recorder::frame_end() {
    for (auto& [id, d] : drags_) {
        auto* area = d.area ? d.area->get_component<DragArea>() : nullptr;
        if (!area || !area->dragging()) continue;
        const Vec2 v = area->normalized_position();
        if (v == d.last) continue;
        d.last = v;
        char x[32], y[32];
        line({at(), "drag ", quote_if_spaced(d.path), " ", std::string_view(x, exact_into(x, v.x)), " ",
              std::string_view(y, exact_into(y, v.y))});
    }
    for (int id : drags_ended_) {
        if (auto it = drags_.find(id); it != drags_.end()) {
            line({at(), "drag_end ", quote_if_spaced(it->second.path)});
            drags_.erase(it);
        }
    }
    drags_ended_.clear();
    if (out_.size() >= flush_bytes || time_ - flushed_at_ >= flush_interval) flush();
}

}  // namespace sky::app
