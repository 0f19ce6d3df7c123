#pragma once
// Plays clips on its object: one main clip (play, stop, loop, pitch) and any number of
// overlapping one-shots. Sounds play flat (2D); spatial is kept for content but not yet heard.
// Volume and pitch changes reach sounds already playing at once.
//
// Content fields: clip (a clip name or asset path), volume (0..1), pitch (0..3), loop,
// play_on_awake (plays the clip each time the source goes live), spatial.
// Methods by name: play, stop, play_one_shot(clip name).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/reflect/type_builder.h"

namespace sky {

class AudioClip;
class AudioSystem;

class AudioSource : public Component {
    SKY_COMPONENT(AudioSource)
public:
    const std::string& clip() const { return clip_; }
    // Stops the main clip; the next play() uses the new one.
    void set_clip(std::string name);
    float volume() const { return volume_; }
    void set_volume(float volume);
    float pitch() const { return pitch_; }
    void set_pitch(float pitch);
    bool loop() const { return loop_; }
    void set_loop(bool on);
    bool play_on_awake() const { return play_on_awake_; }
    void set_play_on_awake(bool on) { play_on_awake_ = on; }
    bool spatial() const { return spatial_; }
    void set_spatial(bool on) { spatial_ = on; }

    // Starts the main clip from its beginning (again, if it was playing).
    void play();
    // Stops the main clip and every one-shot.
    void stop();
    // Whether the main clip is playing; one-shots are counted apart.
    bool is_playing() const;
    // Seconds into the main clip.
    double time() const;
    // Plays the clip once over whatever is playing, at volume times the source's volume.
    void play_one_shot(std::string_view clip, float volume = 1);
    void play_one_shot(const std::shared_ptr<const AudioClip>& clip, float volume = 1);
    int one_shots_playing() const;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    static void declare(TypeBuilder<AudioSource>& t);

private:
    friend class AudioSystem;  // pushes the player's volumes to what is playing
    AudioSystem& system();
    bool can_play();
    void push_params();
    float channel_gain(bool looping) const;
    void prune_one_shots() const;
    void play_one_shot_named(std::string clip) { play_one_shot(clip, 1); }

    struct OneShot {
        std::uint32_t voice;
        float volume;
    };

    std::string clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool play_on_awake_ = true;
    bool spatial_ = false;

    AudioSystem* system_ = nullptr;
    std::uint32_t voice_ = 0;
    mutable std::vector<OneShot> one_shots_;
    bool warned_inactive_ = false;
};

}  // namespace sky
