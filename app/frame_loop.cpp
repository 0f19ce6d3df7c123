#include "app/frame_loop.h"

#include "app/frame_times.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <chrono>
#include <cstdio>
#include <cstdlib>
#endif

namespace sky::app {

#ifndef __EMSCRIPTEN__

int run_frames(FrameLoop loop) {
    const bool timed = std::getenv("SKYHAUL_FRAME_TIMES") != nullptr;
    FrameTimes times;
    for (;;) {
        const auto start = std::chrono::steady_clock::now();
        if (!loop.frame()) break;  // the call that ends the run is no frame of it
        if (timed) times.add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (timed)
        std::fprintf(stderr, "frame times: %zu frames, mean %.4f ms, median %.4f ms, slowest %.3f ms\n", times.count(),
                     times.mean_ms(), times.median_ms(), times.slowest_ms());
    return loop.finish();
}

#else

extern "C" {
// In the page's script (web/src/page.js).
void skyhaul_persist();
void skyhaul_exited(int code, double frames, double mean_ms, double median_ms, double slowest_ms, int player_quit,
                    const char* language);
}

namespace {

struct Running {
    FrameLoop loop;
    std::uint64_t saved_writes = 0;
    bool timed = false;
    FrameTimes times;  // the frames' own work (the benchmarks' figure)
};

void one_frame(void* arg) {
    auto* running = static_cast<Running*>(arg);
    if (!running->timed) {
        running->timed = true;  // a main loop's timing can be set once it runs
        if (running->loop.fixed_frames) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    }
    const double start = emscripten_get_now();
    const bool more = running->loop.frame();
    if (more) running->times.add(emscripten_get_now() - start);  // the call that ends the run is no frame of it
    const std::uint64_t writes = running->loop.store_writes();
    if (writes != running->saved_writes) {
        running->saved_writes = writes;
        skyhaul_persist();
    }
    if (more) return;
    emscripten_cancel_main_loop();
    const int code = running->loop.finish();
    skyhaul_persist();
    const FrameTimes& t = running->times;
    const bool quit = running->loop.player_quit && running->loop.player_quit();
    const char* language = running->loop.language ? running->loop.language() : "en";
    skyhaul_exited(code, static_cast<double>(t.count()), t.mean_ms(), t.median_ms(), t.slowest_ms(), quit ? 1 : 0, language);
}

}  // namespace

int run_frames(FrameLoop loop) {
    auto* running = new Running{std::move(loop)};  // lives as long as the page
    running->saved_writes = running->loop.store_writes();
    // 0 frames a second: the browser's animation frames. True: the caller does not go on, so
    // the locals the loop's functions refer to stay where they are.
    emscripten_set_main_loop_arg(&one_frame, running, 0, true);
    return 0;
}

#endif

}  // namespace sky::app
