#pragma once
// The game's sounds, each a recipe over the synth blocks.
#include <string>
#include <vector>

#include "tools/soundgen/synth.h"

namespace soundgen {

struct Clip {
    std::string name;
    Buffer samples;
};

std::vector<Clip> make_clips();

}  // namespace soundgen
