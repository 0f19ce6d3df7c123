#pragma once
// What the sound system asks of a backend: voices that play a clip with a gain, a pitch and a
// loop flag, and a listener gain over all of them. Voices are numbered by the backend; a number
// it no longer knows reads as stopped.
#include <cstdint>
#include <memory>
#include <string>

namespace sky {

class AudioClip;

namespace audio_detail {

using VoiceId = std::uint32_t;

struct VoiceParams {
    float gain = 1;
    float pitch = 1;
    bool loop = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // "silent", or the device's name.
    virtual std::string name() const = 0;
    virtual bool silent() const { return false; }
    // 0 when no voice could be had (the sound is dropped).
    virtual VoiceId start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) = 0;
    virtual void set_params(VoiceId voice, const VoiceParams& params) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual bool playing(VoiceId voice) const = 0;
    // Seconds into the clip.
    virtual double position(VoiceId voice) const = 0;
    virtual void set_listener_gain(float gain) = 0;
    // Called once a frame with the real seconds that passed: finished voices are let go.
    virtual void advance(double seconds) = 0;
};

std::unique_ptr<AudioBackend> make_silent_backend();
// The system's default sound device, or null with the reason in why.
std::unique_ptr<AudioBackend> open_device_backend(std::string& why);

}  // namespace audio_detail
}  // namespace sky
