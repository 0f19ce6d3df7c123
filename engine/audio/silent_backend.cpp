// Plays into nothing, but keeps time: each voice moves through its clip at its pitch and a
// voice that does not loop ends when its clip does, so the game sees the same playing states
// with or without a device.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"

namespace sky::audio_detail {
namespace {

class SilentBackend final : public AudioBackend {
public:
    std::string name() const override { return "silent"; }
    bool silent() const override { return true; }

    VoiceId start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) override {
        if (!clip) return 0;
        VoiceId id = ++last_id_;
        if (id == 0) id = ++last_id_;
        voices_.push_back({id, clip->length(), 0.0, params});
        return id;
    }

    void set_params(VoiceId voice, const VoiceParams& params) override {
        if (Voice* v = find(voice)) v->params = params;
    }

    void stop(VoiceId voice) override {
        std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
    }

    bool playing(VoiceId voice) const override { return find(voice) != nullptr; }

    double position(VoiceId voice) const override {
        const Voice* v = find(voice);
        return v ? v->position : 0.0;
    }

    void set_listener_gain(float) override {}

    void advance(double seconds) override {
        for (Voice& v : voices_) {
            v.position += seconds * v.params.pitch;
            if (v.params.loop && v.length > 0) v.position = std::fmod(v.position, v.length);
        }
        std::erase_if(voices_, [](const Voice& v) { return !v.params.loop && v.position >= v.length; });
    }

private:
    struct Voice {
        VoiceId id;
        double length;
        double position;
        VoiceParams params;
    };

    Voice* find(VoiceId id) {
        auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
        return it == voices_.end() ? nullptr : &*it;
    }
    const Voice* find(VoiceId id) const { return const_cast<SilentBackend*>(this)->find(id); }

    std::vector<Voice> voices_;
    VoiceId last_id_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> make_silent_backend() { return std::make_unique<SilentBackend>(); }

}  // namespace sky::audio_detail
