#pragma once
// How the program's frames are driven. On the desktop a plain loop; in the browser each frame is
// one call from the page's frame callback (the browser must get control back between frames:
// no blocking loop, no sleep), and the store's file system is saved after a frame that wrote.
#include <cstdint>
#include <functional>

namespace sky::app {

struct FrameLoop {
    std::function<bool()> frame;                 // one frame; false once the run is over
    std::function<int()> finish;                 // after the last frame: the exit code
    std::function<std::uint64_t()> store_writes;  // how many writes the store has taken so far
    // Frames of fixed length (test runs): in the browser they follow each other at once
    // instead of waiting for the screen's refresh.
    bool fixed_frames = false;
    // After the last frame: whether the player ended the run (the menu's Quit) and the code of
    // the language they play in. The browser's page then shows its closing card in it.
    std::function<bool()> player_quit;
    std::function<const char*()> language;
};

// Desktop: runs the frames and returns finish()'s code. Browser: returns at once into the
// page's frame callbacks (the run's locals stay alive: the caller's stack is kept).
// With SKYHAUL_FRAME_TIMES set, the desktop says on stderr how long its frames took (the
// browser's page reports it on its benchmark runs).
int run_frames(FrameLoop loop);

}  // namespace sky::app
