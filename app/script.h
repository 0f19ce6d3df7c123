#pragma once
// Input scripts: one command a line, "<seconds> <verb> [args]", "#" starts a comment.
//   key_down K, key_up K, tap K         a key by its SDL name ("W", "Space", "Left Shift")
//   click PATH, press PATH, release PATH  a pointer on the UI object, through the event system;
//                                       refused when it is hidden, covered or not interactable
//   drag PATH X Y, drag_end PATH        a finger on a drag area, moved to its normalised
//                                       position X Y (0..1, 0.5 at rest), then lifted
//   watch PATH [COMPONENT FIELD...]     report an object (and fields) in the state report
//   state FILE, screenshot FILE, quit
// Replays (--record) add what an exact replay needs besides the inputs:
//   dt SECONDS                          each frame from here on lasts this long
//   seed N                              (time 0) the seed of the random numbers
//   store, store KEY VALUE              (time 0) a throwaway store, empty or holding these values
//   pad_plug [NAME], pad_unplug          a game controller plugged in or pulled out
//   pad_down B, pad_up B, pad_tap B      a controller button by SDL's name ("a", "start", "dpup")
//   pad_axis AXIS V                      a stick or trigger ("leftx", "righttrigger") to V (-1..1)
// A PATH is a full path ("/Canvas/MainMenuPanel"), a bare object name or a trailing part of a
// path ("Pause_Panel/Home"); the last two must match exactly one object. Arguments with spaces
// may be written in double quotes.
#include <filesystem>
#include <string>
#include <vector>

namespace sky::app {

enum class Verb {
    KeyDown, KeyUp, Tap, Click, Press, Release, Drag, DragEnd, Watch, State, Screenshot, Quit,
    Dt, Seed, Store, PadPlug, PadUnplug, PadDown, PadUp, PadTap, PadAxis
};

struct ScriptCommand {
    double time = 0;
    Verb verb = Verb::Quit;
    std::vector<std::string> args;
    int line = 0;
    std::string text;  // the line as written, for messages
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;  // sorted by time, stable
    std::string error;                    // "line N: ..." when malformed
};

// The shortest frame step a script may ask for, and the shortest a recorded frame gets: below it
// game time hardly moves and a run would take forever to reach its next line.
inline constexpr double min_frame_step = 1e-4;
inline constexpr double max_frame_step = 1;

ParsedScript parse_script(const std::string& text);
const char* verb_name(Verb verb);

}  // namespace sky::app
