// The OpenAL Soft backend on its "No Output" device, which mixes in real time with no sound card:
// sources start, loop, take pitch changes and stop on the device path too. Skipped where OpenAL
// Soft has no such device.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "tests/engine/audio/wav_bytes.h"
#include "tests/support/temp_dir.h"

namespace sky::audio_test {
namespace {

TEST(DeviceBackend, PlaysStopsAndRepitchesOnANullDevice) {
    // Read by OpenAL Soft when it first starts in this process; no other test here opens it.
    setenv("ALSOFT_DRIVERS", "null", 1);
    test::TempDir tmp;
    write_bytes(tmp / "assets/sounds/long.wav", tone_wav(5.0));
    Engine engine{EngineConfig{.data_root = tmp.path(), .asset_root = tmp / "assets", .write_log_file = false}};
    AudioSystem& audio = AudioSystem::install(engine, false);
    if (audio.silent()) GTEST_SKIP() << "OpenAL Soft opened no null device here";
    EXPECT_EQ(audio.backend_name(), "No Output");

    auto& s = engine.create_object("Speaker").add_component<AudioSource>();
    s.set_clip("long");
    s.set_loop(true);
    s.play();
    s.play_one_shot("long", 0.5f);
    s.set_pitch(1.2f);
    audio.set_listener_volume(0.5f);
    engine.frame(1.0 / 60.0);
    EXPECT_TRUE(s.is_playing());
    EXPECT_EQ(s.one_shots_playing(), 1);
    EXPECT_EQ(audio.recorded().size(), 2u);
    s.stop();
    EXPECT_FALSE(s.is_playing());
    EXPECT_EQ(s.one_shots_playing(), 0);
}

}  // namespace
}  // namespace sky::audio_test
