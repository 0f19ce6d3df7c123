/*
 * Builds clips from WAV data. load() reads a whole file into memory and hands the bytes to
 * decode(), which runs the WAV decoder and moves its samples into a new clip. decode() reports
 * failure through its error string; load() turns that, or a failed read, into one log line and a
 * null result.
 */
#include "engine/audio/audio_clip.h"

#include <atomic>
#include <fstream>

#include "engine/audio/wav_reader.h"
#include "engine/core/log.h"

namespace sky {
namespace {

// Far beyond any sound the game ships; a bigger file is a mistake, not a clip.
constexpr std::uintmax_t max_file_bytes = std::uintmax_t{256} << 20;

// Counts up from 1. The counter is atomic, so clips built on different threads still get different
// ids.
std::uint64_t next_clip_id() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

}  // namespace

// Channels and rate are raised to usable values because frames() and length() divide by them: 0
// channels becomes 1, and a rate of 0 becomes 44100.
AudioClip::AudioClip(std::string name, int channels, int sample_rate, std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      channels_(channels < 1 ? 1 : channels),
      sample_rate_(sample_rate < 1 ? 44100 : sample_rate),
      samples_(std::move(samples)),
      id_(next_clip_id()) {}

std::shared_ptr<AudioClip> AudioClip::decode(const std::vector<std::uint8_t>& bytes, std::string name,
                                             std::string& error) {
    audio_detail::WavData wav;
    if (!audio_detail::decode_wav(bytes, wav, error)) return nullptr;
    return std::make_shared<AudioClip>(std::move(name), wav.channels, wav.sample_rate, std::move(wav.samples));
}

std::shared_ptr<AudioClip> AudioClip::load(const std::filesystem::path& file, std::string name) {
    // A folder opens like a file but throws on reading, so ask what it is first.
    std::error_code ec;
    bool ok = std::filesystem::is_regular_file(file, ec);
    std::uintmax_t size = ok ? std::filesystem::file_size(file, ec) : 0;
    ok = ok && !ec;
    if (ok && size > max_file_bytes) {
        Log::error("sound " + file.string() + ": the file is larger than " + std::to_string(max_file_bytes >> 20) + " MiB");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size));
        std::ifstream in(file, std::ios::binary);
        // An empty file passes here with zero bytes read, so decode() has to judge it. A file that
        // has shrunk since its size was taken fails here.
        ok = in && in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    if (!ok) {
        Log::error("sound " + file.string() + ": cannot read the file");
        return nullptr;
    }
    std::string error;
    auto clip = decode(bytes, std::move(name), error);
    if (!clip) Log::error("sound " + file.string() + ": " + error);
    return clip;
}

}  // namespace sky
