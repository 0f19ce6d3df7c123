// The WAV reader on arbitrary bytes: a clip or a reason, never a crash or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sky::audio_detail::WavData wav;
    std::string error;
    bool ok = sky::audio_detail::decode_wav(std::span<const std::uint8_t>(data, size), wav, error);
    if (ok && (wav.channels < 1 || wav.sample_rate < 1 || wav.samples.size() % static_cast<std::size_t>(wav.channels) != 0))
        __builtin_trap();
    if (!ok && error.empty()) __builtin_trap();
    return 0;
}
