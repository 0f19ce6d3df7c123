/*
 * Turns clip names into loaded clips through two caches, passes the listener gain and each frame's
 * time to one backend, and keeps a bounded list of recorded sounds. Listener volume reaches the
 * backend at once. A channel volume is only stored and flagged; the next input_phase() walks the
 * scene and has its sources push their parameters again.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content_library.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace sky {
namespace {

// "btn_click" -> sounds/btn_click.wav; anything that looks like a path stays one.
std::filesystem::path clip_asset_path(std::string_view name) {
    std::filesystem::path p{std::string(name)};
    if (name.find('/') == std::string_view::npos && !p.has_extension()) p = std::filesystem::path("sounds") / (p.string() + ".wav");
    // Normalizing makes "sounds/./a.wav" and "sounds/a.wav" the same cache key.
    return p.lexically_normal();
}

}  // namespace

AudioSystem& AudioSystem::install(Engine& engine, bool headless) {
    // With a system already present, headless is ignored.
    if (AudioSystem* existing = find(engine)) return *existing;
    std::unique_ptr<audio_detail::AudioBackend> backend;
    if (!headless) {
        std::string why;
        backend = audio_detail::open_device_backend(why);
        if (backend) Log::info("sound: playing on '" + backend->name() + "'");
        else Log::warning("sound: " + why + "; playing into silence");
    }
    // Reached with no backend both when headless and when the device failed to open.
    if (!backend) backend = audio_detail::make_silent_backend();
    return engine.add_system<AudioSystem>(engine, std::move(backend));
}

AudioSystem& AudioSystem::of(Engine& engine) {
    if (AudioSystem* existing = find(engine)) return *existing;
    // No device is tried here, so install() must run before the first of() if one is wanted; a
    // later install() returns this silent system.
    return engine.add_system<AudioSystem>(engine, audio_detail::make_silent_backend());
}

AudioSystem* AudioSystem::find(const Engine& engine) { return engine.system<AudioSystem>(); }

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<audio_detail::AudioBackend> backend)
    : engine_(engine), backend_(std::move(backend)) {
    // Keeps backend_ non-null, since the other methods use it unchecked.
    if (!backend_) backend_ = audio_detail::make_silent_backend();
    silent_ = backend_->silent();
    backend_->set_listener_gain(listener_volume_);
}

AudioSystem::~AudioSystem() = default;

std::string AudioSystem::backend_name() const { return backend_->name(); }

std::shared_ptr<const AudioClip> AudioSystem::clip(std::string_view name) {
    if (name.empty()) return nullptr;
    if (auto it = clips_by_name_.find(name); it != clips_by_name_.end()) return it->second;
    std::filesystem::path asset = clip_asset_path(name);
    std::string key = asset.generic_string();
    std::shared_ptr<const AudioClip> found;
    if (auto it = clips_.find(key); it != clips_.end()) found = it->second;
    else {
        found = AudioClip::load(engine_.content().resolve_asset(asset), asset.stem().string());
        // A null result is stored too, so a failed file is not loaded again. "btn_click" and
        // "sounds/btn_click.wav" meet at this key and share one clip.
        clips_.emplace(std::move(key), found);
    }
    clips_by_name_.emplace(std::string(name), found);
    return found;
}

void AudioSystem::set_listener_volume(float volume) {
    listener_volume_ = std::clamp(volume, 0.0f, 1.0f);
    // clamp returns NaN unchanged because both its comparisons are false; it becomes silence here.
    if (!(listener_volume_ == listener_volume_)) listener_volume_ = 0;  // NaN
    backend_->set_listener_gain(listener_volume_);
}

void AudioSystem::clear_recorded() {
    records_.clear();
    dropped_records_ = 0;
}

void AudioSystem::record(std::string clip, float volume, bool one_shot) {
    if (records_.size() >= record_limit) {
        // Dropping a tenth at a time keeps the costly shift rare: at 10000 records the oldest 1000
        // go, and the next drop comes 1000 records later.
        records_.erase(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(record_limit / 10));
        dropped_records_ += record_limit / 10;
    }
    records_.push_back({std::move(clip), volume, engine_.time().time(), one_shot});
}

void AudioSystem::set_channel_volume(Channel c, float volume) {
    // NaN means full volume here, not silence.
    float v = volume == volume ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    // An unchanged value leaves the flag alone and so avoids a walk of the whole scene.
    if (v == channel_volume_[static_cast<int>(c)]) return;
    channel_volume_[static_cast<int>(c)] = v;
    channels_changed_ = true;
}

void AudioSystem::push_channel_volumes(GameObject& o) {
    for (AudioSource* s : o.get_components<AudioSource>()) s->push_params();
    for (std::size_t i = 0; i < o.child_count(); ++i) push_channel_volumes(*o.child(i));
}

void AudioSystem::input_phase() {
    // Sound runs on real time: pausing the game (time scale 0) does not stop what is playing.
    backend_->advance(engine_.time().unscaled_delta_time());
    // A volume moved on the settings screen: a rare event, so every source is visited once.
    if (channels_changed_) {
        // Cleared before the walk, so a change made during it is kept for the next frame.
        channels_changed_ = false;
        for (const auto& root : engine_.scene().roots()) push_channel_volumes(*root);
    }
}

}  // namespace sky
