#pragma once
#include <filesystem>

#include "tools/soundgen/synth.h"

namespace soundgen {

// 16-bit mono WAV at sample_rate. Written beside and renamed, so a reader (or a second build
// running at once) never sees half a file. False when the file cannot be written.
bool write_wav(const std::filesystem::path& file, const Buffer& samples);

}  // namespace soundgen
