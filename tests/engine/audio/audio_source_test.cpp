// Audio sources on the silent backend: playing states that follow the clip's length, looping,
// pitch changes while playing, overlapping one-shots, the recorder and the listener volume.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "tests/engine/audio/wav_bytes.h"
#include "tests/support/temp_dir.h"

namespace sky::audio_test {
namespace {

// Plays generated tones through an engine stepped by hand at 60 frames a second, so the clip
// positions and endings expected here come down to counting frames. make_assets lays out the sound
// folder: a 1 s tone, a 0.25 s tone and a file cut off inside its header, which cannot load. The
// fixture builds an engine on that folder with a silent audio system; tests create sources, start
// them, step frames, then read the source's state or the system's record of what was started.
// Sound advances on real frame time, while the record is stamped in scaled game time.
std::filesystem::path make_assets(const test::TempDir& tmp) {
    auto root = tmp / "assets";
    write_bytes(root / "sounds/one_second.wav", tone_wav(1.0));
    write_bytes(root / "sounds/short.wav", tone_wav(0.25));
    write_bytes(root / "sounds/broken.wav", {'R', 'I', 'F', 'F', 0, 0});
    return root;
}

class AudioSourceTest : public ::testing::Test {
protected:
    static constexpr double frame = 1.0 / 60.0;

    // Each step is 1/60 s of real time, so 15 steps make 0.25 s. The engine's own time scale is
    // applied on top of this.
    void step(int n) {
        for (int i = 0; i < n; ++i) engine.frame(frame);
    }

    // The source does not start by itself; a test must call play or play_one_shot. Repeated calls
    // add further objects of the same name to the same engine, and earlier ones stay there.
    AudioSource& make_source(std::string clip, bool loop = false) {
        auto& s = engine.create_object("Speaker").add_component<AudioSource>();
        s.set_clip(std::move(clip));
        s.set_loop(loop);
        return s;
    }

    // The order of these four members matters. The assets are written into the folder, the engine
    // is given their path, and the audio system is installed into the engine. Destruction runs in
    // reverse, so the engine is gone before its folder is removed.
    test::TempDir tmp;
    std::filesystem::path assets = make_assets(tmp);
    Engine engine{EngineConfig{.data_root = tmp.path(), .asset_root = assets, .write_log_file = false}};
    AudioSystem& audio = AudioSystem::install(engine, true);
};

TEST_F(AudioSourceTest, HeadlessInstallIsSilent) {
    EXPECT_TRUE(audio.silent());
    EXPECT_EQ(audio.backend_name(), "silent");
    // The second call asks for a system that is not silent, yet must return the very same object.
    EXPECT_EQ(&AudioSystem::install(engine, false), &audio);  // a second install keeps the first
}

// 59 frames are 0.983 s, just short of the 1 s clip, and 61 frames are 1.017 s, just past it. The
// test does not look at frame 60, where rounding would decide the answer.
TEST_F(AudioSourceTest, ClipPlaysForItsLengthThenStops) {
    AudioSource& s = make_source("one_second");
    s.play();
    EXPECT_TRUE(s.is_playing());
    step(59);
    EXPECT_TRUE(s.is_playing());
    EXPECT_NEAR(s.time(), 59 * frame, 1e-4);
    step(2);
    EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndWraps) {
    AudioSource& s = make_source("one_second", true);
    s.play();
    step(90);
    EXPECT_TRUE(s.is_playing());
    // 90 frames are 1.5 s, so the position has wrapped once and stands at 0.5 s.
    EXPECT_NEAR(s.time(), 0.5, 1e-4);
    s.stop();
    EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioSourceTest, PitchChangeWhilePlayingAppliesAtOnce) {
    struct Case {
        float pitch;
        double time_after;  // clip time 0.1 s after the change
    };
    // The change comes at 0.25 s and 6 more frames add 0.1 s times the pitch: 0.45 at pitch 2, 0.3
    // at 0.5, and no movement at 0. Pitch 9 plays as 3, giving 0.25 + 0.3 = 0.55.
    for (Case c : {Case{2.0f, 0.45}, Case{0.5f, 0.3}, Case{0.0f, 0.25}, Case{9.0f, 0.55}}) {
        SCOPED_TRACE(c.pitch);
        AudioSource& s = make_source("one_second", true);
        s.play();
        step(15);
        s.set_pitch(c.pitch);
        step(6);
        EXPECT_NEAR(s.time(), c.time_after, 1e-3);
        EXPECT_EQ(s.pitch(), c.pitch);  // kept as set; what plays is clamped to 0..3
        s.stop();
    }
}

TEST_F(AudioSourceTest, FasterPitchEndsAClipSooner) {
    AudioSource& s = make_source("one_second");
    s.play();
    step(15);
    s.set_pitch(2);  // 0.75 s of clip left: 0.375 s at double speed
    // 0.375 s is 22.5 frames. After 21 the clip stands at 0.95 s and still plays; after 24 it
    // would be at 1.05 s, so it has ended.
    step(21);
    EXPECT_TRUE(s.is_playing());
    step(3);
    EXPECT_FALSE(s.is_playing());
}

// Covers one-shots laid over a looping clip, and the two clocks in use: the record's times follow
// the time scale, the sounds themselves do not.
TEST_F(AudioSourceTest, OneShotsOverlapAndAreRecorded) {
    AudioSource& s = make_source("one_second", true);
    s.play();
    engine.time().set_time_scale(0.5f);
    step(6);  // 0.05 s of scaled time
    s.play_one_shot("short", 0.25f);
    step(3);
    s.play_one_shot("sounds/short.wav", 0.5f);
    EXPECT_EQ(s.one_shots_playing(), 2);
    EXPECT_TRUE(s.is_playing());

    // Starting the main clip is recorded as well, so there are three entries in order of starting.
    // A one-shot given by file path is listed under its short name.
    const auto& r = audio.recorded();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].clip, "one_second");
    EXPECT_FALSE(r[0].one_shot);
    EXPECT_EQ(r[1].clip, "short");
    EXPECT_FLOAT_EQ(r[1].volume, 0.25f);
    EXPECT_NEAR(r[1].time, 0.05, 1e-6);
    EXPECT_TRUE(r[1].one_shot);
    EXPECT_EQ(r[2].clip, "short");
    EXPECT_FLOAT_EQ(r[2].volume, 0.5f);
    EXPECT_NEAR(r[2].time, 0.075, 1e-6);

    // Sound runs on real time: the first one-shot ends 0.25 s after it began, whatever the scale.
    step(13);
    // The short clip lasts 15 frames. The first one-shot is now 16 frames old and over, the second
    // 13 and still playing. On scaled time the first would have played only 0.133 s and both would
    // remain.
    EXPECT_EQ(s.one_shots_playing(), 1);
    step(3);
    EXPECT_EQ(s.one_shots_playing(), 0);
    EXPECT_TRUE(s.is_playing());
}

// No frame is stepped between stop and the checks, so stopping must take effect at once, for the
// looping clip and both one-shots alike.
TEST_F(AudioSourceTest, StopEndsTheClipAndEveryOneShot) {
    AudioSource& s = make_source("one_second", true);
    s.play();
    s.play_one_shot("short");
    s.play_one_shot("short");
    s.stop();
    EXPECT_FALSE(s.is_playing());
    EXPECT_EQ(s.one_shots_playing(), 0);
}

TEST_F(AudioSourceTest, ListenerVolumeIsClampedAndKept) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN needs its own rule because comparisons with it are false, so a plain clamp would let it
    // through; it must come out as silence.
    for (auto [in, out] : {std::pair{0.0f, 0.0f}, {0.4f, 0.4f}, {1.5f, 1.0f}, {-2.0f, 0.0f}, {nan, 0.0f}}) {
        audio.set_listener_volume(in);
        EXPECT_EQ(audio.listener_volume(), out) << in;
    }
}

TEST_F(AudioSourceTest, ClipsAreCachedByNameAndABrokenOneLogsOnce) {
    auto a = audio.clip("one_second");
    ASSERT_TRUE(a);
    // The short name and the file path must lead to the same loaded clip, not to two equal copies.
    EXPECT_EQ(a, audio.clip("sounds/one_second.wav"));
    EXPECT_EQ(a->name(), "one_second");

    // Captured from here on, so the count below covers just the two bad clips: three attempts on
    // the broken one and two on the missing one give one line each. A start that fails is not
    // recorded either.
    LogCapture log;
    AudioSource& s = make_source("broken");
    s.play();
    s.play();
    s.play_one_shot("broken");
    s.play_one_shot("missing");
    s.play_one_shot("missing");
    EXPECT_FALSE(s.is_playing());
    EXPECT_TRUE(audio.recorded().empty());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains_part("broken.wav"));
    EXPECT_TRUE(log.contains_part("missing.wav"));
}

// Loading the scene must start the sound with no frame stepped. Switching the object off stops it,
// and switching it on again counts as a new start.
TEST_F(AudioSourceTest, PlayOnAwakeFromContentFollowsTheObject) {
    auto scene = test::write_file(assets / "scenes/speaker.json", R"({"objects": [
        {"name": "Heli", "components": [{"type": "AudioSource", "fields": {
            "clip": "one_second", "volume": 0.7, "pitch": 1.1, "loop": true, "play_on_awake": true}}]},
        {"name": "Quiet", "components": [{"type": "AudioSource", "fields": {
            "clip": "one_second", "play_on_awake": false, "spatial": true}}]}]})");
    ASSERT_TRUE(engine.load_scene_now(scene));
    GameObject& heli = *engine.find("/Heli");
    auto& s = *heli.get_component<AudioSource>();
    EXPECT_TRUE(s.is_playing());
    EXPECT_FLOAT_EQ(s.pitch(), 1.1f);
    EXPECT_FALSE(engine.find("/Quiet")->get_component<AudioSource>()->is_playing());
    EXPECT_TRUE(engine.find("/Quiet")->get_component<AudioSource>()->spatial());

    heli.set_active(false);
    EXPECT_FALSE(s.is_playing());
    heli.set_active(true);
    EXPECT_TRUE(s.is_playing());
    // One start came from loading and one from switching the object back on; Quiet adds none. The
    // second start must still use the volume set in the scene.
    ASSERT_EQ(audio.recorded().size(), 2u);
    EXPECT_FLOAT_EQ(audio.recorded()[1].volume, 0.7f);
    EXPECT_FALSE(audio.recorded()[1].one_shot);
}

// Both kinds of start are refused on an inactive object. The single log line is shared between
// them: the refused one-shot adds no second line after the refused play.
TEST_F(AudioSourceTest, InactiveSourceStaysSilentAndSaysSoOnce) {
    AudioSource& s = make_source("short");
    s.game_object().set_active(false);
    LogCapture log;
    s.play();
    s.play_one_shot("short");
    EXPECT_FALSE(s.is_playing());
    EXPECT_TRUE(audio.recorded().empty());
    EXPECT_EQ(log.lines().size(), 1u);
}

// Builds its own engine, because the fixture installs an audio system up front and here there must
// be none until a source is used. The system made on demand must be silent, record the one-shot
// that was played, and be kept by a later install.
TEST(AudioSystemInstall, FirstSourceInstallsASilentSystem) {
    test::TempDir tmp;
    auto assets = make_assets(tmp);
    Engine engine{EngineConfig{.data_root = tmp.path(), .asset_root = assets, .write_log_file = false}};
    ASSERT_EQ(AudioSystem::find(engine), nullptr);
    auto& s = engine.create_object("Speaker").add_component<AudioSource>();
    s.play_one_shot("short", 0.3f);
    AudioSystem* audio = AudioSystem::find(engine);
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->silent());
    EXPECT_EQ(audio->recorded().size(), 1u);
    EXPECT_EQ(&AudioSystem::install(engine, false), audio);
}

}  // namespace
}  // namespace sky::audio_test
