#pragma once
// How the program paces fixed steps against frames: a frame runs at most a few steps, and the
// steps a slow frame owes are spread over the frames after it (up to a tenth of a second owed),
// so a stall shows as one late frame rather than a run of slow ones. Frames of 1/60 s, as
// headless and scripted runs step, never owe a step: their steps are the same either way.
namespace sky {
class Engine;
}

namespace sky::app {

constexpr int max_steps_per_frame = 3;
constexpr double max_steps_owed_seconds = 0.1;

void pace_frames(Engine& engine);

}  // namespace sky::app
