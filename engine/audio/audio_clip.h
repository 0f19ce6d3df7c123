#pragma once
// A sound held in memory as 16-bit samples (interleaved when stereo), shared by every source
// that plays it. Clips come from WAV files; the sound system keeps one per name.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sky {

class AudioClip {
public:
    AudioClip(std::string name, int channels, int sample_rate, std::vector<std::int16_t> samples);

    // A WAV file (PCM 8, 16 or 24 bits or 32-bit float, mono or stereo); null and one log line
    // naming the file when it cannot be read or decoded.
    static std::shared_ptr<AudioClip> load(const std::filesystem::path& file, std::string name);
    // WAV bytes; null with the reason in error when they are not a WAV this engine plays.
    static std::shared_ptr<AudioClip> decode(const std::vector<std::uint8_t>& bytes, std::string name,
                                             std::string& error);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sample_rate() const { return sample_rate_; }
    std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    double length() const { return static_cast<double>(frames()) / sample_rate_; }
    const std::vector<std::int16_t>& samples() const { return samples_; }
    // Unique for the life of the process, so a backend can key its device buffers safely.
    std::uint64_t id() const { return id_; }

private:
    std::string name_;
    int channels_;
    int sample_rate_;
    std::vector<std::int16_t> samples_;
    std::uint64_t id_;
};

}  // namespace sky
