// WAV decoding: the formats the engine plays, and broken files that must fail with one line
// naming the file rather than crash or play noise.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "tests/engine/audio/wav_bytes.h"
#include "tests/support/temp_dir.h"

namespace sky::audio_test {
namespace {

struct GoodCase {
    const char* label;
    WavSpec spec;
    int channels;
    std::vector<std::int16_t> samples;
};

TEST(WavLoader, DecodesEachSupportedFormat) {
    // Samples are expected as 16-bit whatever went in. 8-bit input is centred on 128, so 0xFF
    // gives (255 - 128) * 256 = 32512; 24-bit input loses its lowest byte, so 00 34 12 gives
    // 0x1234; floats are clamped to -1..1 and scaled by 32767, so 0.5 rounds to 16384. Three
    // samples in two channels hold one whole frame, so only 1 and 2 remain.
    const GoodCase cases[] = {
        {"pcm16 mono", {.data = pcm16({0, -12345, 32767, -32768})}, 1, {0, -12345, 32767, -32768}},
        {"pcm8 stereo", {.channels = 2, .bits = 8, .data = {0x80, 0xFF, 0x00, 0x81}}, 2, {0, 32512, -32768, 256}},
        {"pcm24 mono", {.bits = 24, .data = {0x00, 0x34, 0x12, 0xFF, 0xFF, 0xFF}}, 1, {0x1234, -1}},
        {"float stereo, clamped",
         {.format = 3, .channels = 2, .bits = 32, .data = float32({0.5f, -1.0f, 2.0f, -3.0f})},
         2,
         {16384, -32767, 32767, -32767}},
        {"extensible pcm16", {.format = 0xFFFE, .data = pcm16({7, -7})}, 1, {7, -7}},
        {"padded chunk before data", {.data = pcm16({1, 2, 3}), .extra_chunk = true}, 1, {1, 2, 3}},
        {"partial last frame dropped", {.channels = 2, .data = pcm16({1, 2, 3})}, 2, {1, 2}},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::string error;
        auto clip = AudioClip::decode(make_wav(c.spec), "x", error);
        // Fatal, so that a failed decode never reaches the dereferences below.
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->sample_rate(), c.spec.rate);
        EXPECT_EQ(clip->samples(), c.samples);
    }
}

TEST(WavLoader, LengthComesFromFramesAndRate) {
    std::string error;
    // 8000 samples in 2 channels are 4000 frames, and 4000 / 8000 Hz is 0.5 s; counting samples
    // instead would give 1.0.
    auto clip = AudioClip::decode(make_wav({.channels = 2, .rate = 8000, .data = pcm16(std::vector<std::int16_t>(8000))}),
                                  "half", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->frames(), 4000u);
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);
}

struct BadCase {
    const char* label;
    Bytes bytes;
    const char* reason;  // part of the logged line
};

// Works on its own copy, so the caller's bytes stay whole for the next case.
Bytes cut(Bytes b, std::size_t n) {
    b.resize(n);
    return b;
}

TEST(WavLoader, BrokenFilesLogOneLineNamingTheFile) {
    Bytes good = make_wav({.data = pcm16({1, 2, 3, 4})});
    Bytes wrong_magic = good;
    wrong_magic[8] = 'X';
    // Where the cuts fall: 10 ends inside the WAVE tag, 30 inside the fmt body (bytes 20 to 35),
    // and 36 right after that body, where the data tag would start.
    const BadCase cases[] = {
        {"empty", {}, "not a WAV file"},
        {"truncated header", cut(good, 10), "not a WAV file"},
        {"wrong magic", wrong_magic, "not a WAV file"},
        {"fmt cut short", cut(good, 30), "runs past the end"},
        {"no data chunk", cut(good, 36), "no data chunk"},
        {"data size beyond the file", make_wav({.data = pcm16({1, 2}), .data_size = 1000}), "declares 1000 bytes but only 4 follow"},
        {"no samples", make_wav({.data = {}}), "holds no samples"},
        {"12-bit", make_wav({.bits = 12, .data = pcm16({1})}), "unsupported sample format"},
        {"three channels", make_wav({.channels = 3, .data = pcm16({1, 2, 3})}), "3 channels"},
        {"float at 16 bits", make_wav({.format = 3, .data = pcm16({1})}), "unsupported sample format"},
        {"zero rate", make_wav({.rate = 0, .data = pcm16({1})}), "sample rate 0"},
    };
    test::TempDir tmp;
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The label doubles as the file name, so it may hold only characters a path allows.
        auto file = write_bytes(tmp / (std::string(c.label) + ".wav"), c.bytes);
        // Made afresh for each case, after the file is written, so the count below covers this
        // load alone.
        LogCapture log;
        EXPECT_FALSE(AudioClip::load(file, "x"));
        // Has to stop the test on an empty log, because lines()[0] is read next.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find(file.string()), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find(c.reason), std::string::npos) << log.lines()[0].text;
    }
}

TEST(WavLoader, MissingFileOrFolderLogsOneLine) {
    test::TempDir tmp;
    // The second path exists but is a folder: on some platforms opening one succeeds and only the
    // read fails.
    for (auto file : {tmp / "absent.wav", tmp.path()}) {
        LogCapture log;
        EXPECT_FALSE(AudioClip::load(file, "x"));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains_part(file.string()));
    }
}

}  // namespace
}  // namespace sky::audio_test
