#pragma once
// Plays an input script into a running engine through the real input path, frame by frame.
#include <string>
#include <vector>

#include "app/script.h"
#include "app/state_report.h"

namespace sky {
class Engine;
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

private:
    void execute(const ScriptCommand& cmd);
    void fail(const ScriptCommand& cmd, const std::string& why);

    Engine& engine_;
    StateReport& report_;
    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
    std::vector<std::string> tapped_;  // released at the next frame
    std::string error_;
    bool quit_ = false;
};

}  // namespace sky::app
