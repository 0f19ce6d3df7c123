#pragma once
// One sound the game asked for, as the recorder keeps it.
#include <string>

namespace sky {

struct SoundRecord {
    std::string clip;     // the clip's name ("btn_click")
    float volume = 1;     // the one-shot's volume, or the source's volume for a play
    double time = 0;      // scaled seconds since start
    bool one_shot = true; // false for a source's play()
};

}  // namespace sky
