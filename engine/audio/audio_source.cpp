/*
 * Turns a component's clip name, volume, pitch and loop flag into backend voices, one for the main
 * clip and a list for overlapping one-shots. Starting a sound looks up the AudioSystem, fetches
 * the clip, starts a voice and records the play. Setters then push fresh parameters to the voices
 * still held, and disabling or destroying the component stops them all. A voice number of 0 means
 * none is held, and a null system_ means nothing has tried to play yet.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace sky {
namespace {

// Content may hold anything; what reaches the backend stays in range. NaN takes the fallback.
float sane(float x, float lo, float hi, float fallback) { return x == x ? std::clamp(x, lo, hi) : fallback; }

// Clamping comes after the volumes are multiplied, so a product of 1.5 plays at 1. A NaN volume
// becomes silence, a NaN pitch normal speed.
audio_detail::VoiceParams params_of(float volume, float pitch, bool loop) {
    return {sane(volume, 0, 1, 0), sane(pitch, 0, 3, 1), loop};
}

}  // namespace

SKY_REGISTER_COMPONENT(AudioSource)

void AudioSource::declare(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip_);
    t.field("volume", &AudioSource::volume_);
    t.field("pitch", &AudioSource::pitch_);
    t.field("loop", &AudioSource::loop_);
    t.field("play_on_awake", &AudioSource::play_on_awake_);
    t.field("spatial", &AudioSource::spatial_);
    SKY_METHOD(t, play);
    SKY_METHOD(t, stop);
    // play_one_shot is overloaded, so the name is bound to a one-argument wrapper that plays at
    // volume 1.
    t.method("play_one_shot", &AudioSource::play_one_shot_named);
}

AudioSystem& AudioSource::system() {
    if (!system_) system_ = &AudioSystem::of(engine());
    return *system_;
}

bool AudioSource::can_play() {
    if (is_active_and_enabled()) return true;
    // The flag is never cleared, so a source warns once in its life however often it is asked.
    if (!warned_inactive_) {
        Log::warning("sound: the audio source on '" + game_object().path() + "' is not active and cannot play");
        warned_inactive_ = true;
    }
    return false;
}

void AudioSource::set_clip(std::string name) {
    // Setting the same name again leaves the clip playing.
    if (name == clip_) return;
    clip_ = std::move(name);
    if (voice_ && system_) system_->backend().stop(voice_);
    voice_ = 0;
}

void AudioSource::set_volume(float volume) {
    volume_ = volume;
    push_params();
}

void AudioSource::set_pitch(float pitch) {
    pitch_ = pitch;
    push_params();
}

void AudioSource::set_loop(bool on) {
    loop_ = on;
    push_params();
}

float AudioSource::channel_gain(bool looping) const {
    return system_ ? system_->channel_volume(looping ? AudioSystem::Channel::Loops : AudioSystem::Channel::Effects) : 1;
}

void AudioSource::push_params() {
    if (!system_) return;  // nothing has played yet
    auto& backend = system_->backend();
    if (voice_) backend.set_params(voice_, params_of(volume_ * channel_gain(loop_), pitch_, loop_));
    // Each one-shot keeps its own scale: source volume 0.5, scale 0.8 and channel volume 0.5 give
    // a gain of 0.2.
    for (const OneShot& s : one_shots_) backend.set_params(s.voice, params_of(volume_ * s.volume * channel_gain(false), pitch_, false));
}

void AudioSource::play() {
    if (!can_play()) return;
    AudioSystem& sys = system();
    auto clip = sys.clip(clip_);
    if (!clip) return;  // a missing clip was logged when it failed to load
    // Stopped only once the new clip is in hand, so a missing clip leaves the old voice playing.
    if (voice_) sys.backend().stop(voice_);
    voice_ = sys.backend().start(clip, params_of(volume_ * channel_gain(loop_), pitch_, loop_));
    sys.record(clip->name(), volume_, false);
}

void AudioSource::stop() {
    if (!system_) return;
    auto& backend = system_->backend();
    if (voice_) backend.stop(voice_);
    voice_ = 0;
    for (const OneShot& s : one_shots_) backend.stop(s.voice);
    one_shots_.clear();
}

bool AudioSource::is_playing() const { return voice_ && system_ && system_->backend().playing(voice_); }

double AudioSource::time() const { return voice_ && system_ ? system_->backend().position(voice_) : 0.0; }

void AudioSource::play_one_shot(std::string_view clip, float volume) {
    if (!can_play()) return;
    play_one_shot(system().clip(clip), volume);
}

void AudioSource::play_one_shot(const std::shared_ptr<const AudioClip>& clip, float volume) {
    if (!clip || !can_play()) return;
    AudioSystem& sys = system();
    // Finished voices are dropped before each new one, so the list does not grow with every sound
    // played.
    prune_one_shots();
    // The scale may exceed 1 to lift a quiet source: 0.25 times 2 gives 0.5.
    float scale = sane(volume, 0, 1e3f, 0);
    auto voice = sys.backend().start(clip, params_of(volume_ * scale * channel_gain(false), pitch_, false));
    if (voice) one_shots_.push_back({voice, scale});
    sys.record(clip->name(), volume, true);
}

int AudioSource::one_shots_playing() const {
    prune_one_shots();
    return static_cast<int>(one_shots_.size());
}

void AudioSource::prune_one_shots() const {
    if (!system_) return;
    auto& backend = system_->backend();
    std::erase_if(one_shots_, [&backend](const OneShot& s) { return !backend.playing(s.voice); });
}

void AudioSource::on_enable() {
    if (play_on_awake_ && !clip_.empty()) play();
}

void AudioSource::on_disable() { stop(); }

void AudioSource::on_destroy() { stop(); }

}  // namespace sky
