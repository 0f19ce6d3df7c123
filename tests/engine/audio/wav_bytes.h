/*
 * Turns a WavSpec into the bytes of a RIFF file: make_wav() appends the header, the fmt chunk, an
 * optional extra chunk and the sample data to one vector through the little-endian put helpers.
 * pcm16() and float32() prepare the data it embeds, and write_bytes() puts the result on disk.
 * Nothing checks that the fields of a spec agree, so a test can declare a false size or an odd bit
 * depth.
 */
#pragma once
// Builds WAV files byte by byte, so a test can make exactly the header it needs.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sky::audio_test {

using Bytes = std::vector<std::uint8_t>;

inline void put(Bytes& b, const std::string& tag) { b.insert(b.end(), tag.begin(), tag.end()); }
inline void put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

struct WavSpec {
    std::uint16_t format = 1;  // 1 PCM, 3 float, 0xFFFE extensible
    std::uint16_t sub_format = 1;
    int channels = 1;
    int rate = 8000;
    int bits = 16;
    Bytes data;  // sample bytes as stored
    // A value of 0 or more goes into the data chunk's header as given, while the bytes that follow
    // stay the real ones.
    std::int64_t data_size = -1;  // declared size; -1: the real size
    bool extra_chunk = false;     // an odd-sized chunk between fmt and data
};

inline Bytes make_wav(const WavSpec& s) {
    Bytes b;
    put(b, "RIFF");
    put32(b, 0);  // patched below
    put(b, "WAVE");
    put(b, "fmt ");
    bool ext = s.format == 0xFFFE;
    // The extensible form adds 24 bytes: a 2-byte length holding 22, then 2 + 4 + 2 + 14 bytes.
    put32(b, ext ? 40 : 16);
    put16(b, s.format);
    put16(b, static_cast<std::uint32_t>(s.channels));
    put32(b, static_cast<std::uint32_t>(s.rate));
    int align = s.channels * s.bits / 8;
    put32(b, static_cast<std::uint32_t>(s.rate * align));
    put16(b, static_cast<std::uint32_t>(align));
    put16(b, static_cast<std::uint32_t>(s.bits));
    if (ext) {
        put16(b, 22);
        put16(b, static_cast<std::uint32_t>(s.bits));
        put32(b, 0);
        put16(b, s.sub_format);
        // The length 14 is needed because the text holds NUL bytes; a plain C string would end at
        // the first one.
        put(b, std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14));
    }
    if (s.extra_chunk) {
        put(b, "LIST");
        put32(b, 3);
        put(b, "abc");
        b.push_back(0);  // pad byte
    }
    put(b, "data");
    put32(b, static_cast<std::uint32_t>(s.data_size >= 0 ? s.data_size : static_cast<std::int64_t>(s.data.size())));
    b.insert(b.end(), s.data.begin(), s.data.end());
    // The size leaves out the 8 bytes of the tag and the size field itself: four 16-bit mono
    // samples make a file of 52 bytes, so 44.
    std::uint32_t riff = static_cast<std::uint32_t>(b.size() - 8);
    std::memcpy(&b[4], &riff, 4);  // little-endian host
    return b;
}

inline Bytes pcm16(const std::vector<std::int16_t>& samples) {
    Bytes b;
    for (std::int16_t s : samples) put16(b, static_cast<std::uint16_t>(s));
    return b;
}

inline Bytes float32(const std::vector<float>& samples) {
    Bytes b;
    for (float f : samples) {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        put32(b, v);
    }
    return b;
}

// A mono 16-bit clip of the given length, a quiet square wave.
inline Bytes tone_wav(double seconds, int rate = 8000) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * rate));
    // The sign flips after 20 samples, so a period is 40 samples, or 200 Hz at the default rate.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = (i / 20) % 2 ? 3000 : -3000;
    return make_wav({.rate = rate, .data = pcm16(s)});
}

inline std::filesystem::path write_bytes(const std::filesystem::path& file, const Bytes& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
}

}  // namespace sky::audio_test
