#include "app/frame_loop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <memory>
#endif

namespace sky::app {

#ifndef __EMSCRIPTEN__

int run_frames(FrameLoop loop) {
    while (loop.frame()) {
    }
    return loop.finish();
}

#else

extern "C" {
// In the page's script (web/src/page.js).
void skyhaul_persist();
void skyhaul_exited(int code, double frames_ms, double frames);
}

namespace {

struct Running {
    FrameLoop loop;
    std::uint64_t saved_writes = 0;
    bool timed = false;
    double frames_ms = 0;  // time spent in the frames themselves (the benchmarks' figure)
    double frames = 0;
};

void one_frame(void* arg) {
    auto* running = static_cast<Running*>(arg);
    if (!running->timed) {
        running->timed = true;  // a main loop's timing can be set once it runs
        if (running->loop.fixed_frames) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    }
    const double start = emscripten_get_now();
    const bool more = running->loop.frame();
    running->frames_ms += emscripten_get_now() - start;
    running->frames += 1;
    const std::uint64_t writes = running->loop.store_writes();
    if (writes != running->saved_writes) {
        running->saved_writes = writes;
        skyhaul_persist();
    }
    if (more) return;
    emscripten_cancel_main_loop();
    const int code = running->loop.finish();
    skyhaul_persist();
    skyhaul_exited(code, running->frames_ms, running->frames);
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
