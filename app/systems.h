#pragma once
// The engine's systems as the program installs them, in the order their phases must run.
#include <memory>
#include <string>

namespace sky {
class Engine;
class Window;
}  // namespace sky

namespace sky::app {

class Recorder;

// The window's events first, so that the axes and the UI see this frame's input; the replay
// recorder straight after, before the UI handles the pointers; particles after the physics
// step; the UI fills the overlay before drawing, which comes last. Returns the recorder, or null
// with why when drawing into the window cannot start.
Recorder* install_systems(Engine& engine, const std::shared_ptr<Window>& window, std::string& why);

}  // namespace sky::app
