#pragma once
// RIFF WAVE decoding, kept apart from the clip so its checks can be read in one place.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sky::audio_detail {

struct WavData {
    int channels = 0;
    int sample_rate = 0;
    std::vector<std::int16_t> samples;  // interleaved
};

// False with a reason that names the place in the file (a byte offset) when the bytes are not a
// playable WAV.
bool decode_wav(std::span<const std::uint8_t> bytes, WavData& out, std::string& error);

}  // namespace sky::audio_detail
