#pragma once
// The sound system: clips by name, the listener volume over every sound, the backend that plays
// them, and a recorder of what was played.
//
// Backends, chosen once when the system is installed: the default OpenAL Soft device, or a
// silent one for headless runs and machines where no device opens. The silent backend keeps
// time like the device would, so a source that plays a 1 s clip stops playing 1 s later.
//
// Clip names: "btn_click" means sounds/btn_click.wav under the asset folder; a name with a '/'
// or ending in ".wav" is an asset path as written. Each is loaded once; a file that fails is
// logged once and stays absent.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_record.h"
#include "engine/engine.h"

namespace sky {

class AudioSource;
namespace audio_detail {
class AudioBackend;
}

class AudioSystem : public EngineSystem {
public:
    // Installs the system on the engine, or returns the one already there. headless: silent
    // without trying the device.
    static AudioSystem& install(Engine& engine, bool headless);
    // The installed system; a silent one is installed first when there is none.
    static AudioSystem& of(Engine& engine);
    // The installed system or null; never installs.
    static AudioSystem* find(const Engine& engine);

    AudioSystem(Engine& engine, std::unique_ptr<audio_detail::AudioBackend> backend);
    ~AudioSystem() override;

    // "silent", or the device's name.
    std::string backend_name() const;
    bool silent() const { return silent_; }

    // Null when the clip cannot be loaded (logged the first time).
    std::shared_ptr<const AudioClip> clip(std::string_view name);

    // 0..1, applied to every sound.
    float listener_volume() const { return listener_volume_; }
    void set_listener_volume(float volume);

    // The player's two volumes, 0..1, under the listener volume: looping sounds (the engines,
    // music) and effects (one-shots and sounds that play once). Sounds already playing follow at
    // the next frame.
    enum class Channel { Loops, Effects };
    float channel_volume(Channel c) const { return channel_volume_[static_cast<int>(c)]; }
    void set_channel_volume(Channel c, float volume);

    // Every one-shot and play() so far, oldest first, bounded like the log.
    const std::vector<SoundRecord>& recorded() const { return records_; }
    std::size_t dropped_record_count() const { return dropped_records_; }
    void clear_recorded();
    static constexpr std::size_t record_limit = 10000;

    void input_phase() override;

private:
    friend class AudioSource;
    audio_detail::AudioBackend& backend() { return *backend_; }
    void record(std::string clip, float volume, bool one_shot);
    void push_channel_volumes(GameObject& o);

    Engine& engine_;
    std::unique_ptr<audio_detail::AudioBackend> backend_;
    bool silent_;
    float listener_volume_ = 1;
    float channel_volume_[2] = {1, 1};
    bool channels_changed_ = false;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
    // The same clips by the names they were asked for, found without making a path: a sound
    // played every few steps allocates nothing.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>, NameHash, std::equal_to<>> clips_by_name_;
    std::vector<SoundRecord> records_;
    std::size_t dropped_records_ = 0;
};

}  // namespace sky
