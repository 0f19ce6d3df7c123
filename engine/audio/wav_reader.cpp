/*
 * Turns the bytes of a RIFF WAVE file into interleaved 16-bit samples. decode_wav walks the chunks
 * from byte 12, has read_format check the fmt chunk, and converts the first data chunk it meets
 * sample by sample through to_16. The fmt chunk has to come before the data chunk, because the
 * sample width and frame size come from it. Each refusal fills error with a reason and returns
 * false.
 */
#include "engine/audio/wav_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sky::audio_detail {
namespace {

constexpr std::uint16_t format_pcm = 1;
constexpr std::uint16_t format_float = 3;
constexpr std::uint16_t format_extensible = 0xFFFE;

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const std::uint8_t* p) {
    // Each byte is widened before the shift: as a plain int, a top byte of 0x80 or more shifted by
    // 24 would run into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
bool tag_is(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }
std::string tag_text(const std::uint8_t* p) {
    std::string s(reinterpret_cast<const char*>(p), 4);
    // The tag goes into an error message, so bytes outside printable ASCII become question marks.
    for (char& c : s)
        if (c < 32 || c > 126) c = '?';
    return s;
}
std::string at(std::size_t offset) { return " at byte " + std::to_string(offset); }

struct Format {
    std::uint16_t tag = 0;
    int channels = 0;
    int sample_rate = 0;
    int bits = 0;
    int block_align = 0;
};

bool read_format(const std::uint8_t* body, std::uint32_t size, std::size_t offset, Format& f,
                 std::string& error) {
    // The fields read below end at byte 16, so a shorter chunk would be read past its end. The
    // offset in the messages is that of the chunk's header, not of its body.
    if (size < 16) {
        error = "fmt chunk" + at(offset) + " is " + std::to_string(size) + " bytes, needs 16";
        return false;
    }
    f.tag = u16(body);
    f.channels = u16(body + 2);
    // Capped before the cast so that a huge unsigned rate cannot turn negative as an int; a capped
    // rate still fails the range check below.
    f.sample_rate = static_cast<int>(std::min<std::uint32_t>(u32(body + 4), 1'000'000));
    f.block_align = u16(body + 12);
    f.bits = u16(body + 14);
    // An extensible chunk keeps the real format tag in its sub-format, so the tag is replaced
    // before the checks that choose a decoder.
    if (f.tag == format_extensible) {
        if (size < 40) {
            error = "extensible fmt chunk" + at(offset) + " is too short for its sub-format";
            return false;
        }
        f.tag = u16(body + 24);  // the first two bytes of the sub-format GUID
    }
    bool pcm = f.tag == format_pcm && (f.bits == 8 || f.bits == 16 || f.bits == 24);
    bool flt = f.tag == format_float && f.bits == 32;
    if (!pcm && !flt) {
        error = "unsupported sample format (tag " + std::to_string(f.tag) + ", " + std::to_string(f.bits) +
                " bits)" + at(offset) + "; plays PCM 8/16/24-bit and 32-bit float";
        return false;
    }
    if (f.channels != 1 && f.channels != 2) {
        error = std::to_string(f.channels) + " channels" + at(offset) + "; plays mono or stereo";
        return false;
    }
    if (f.sample_rate < 1000 || f.sample_rate > 384000) {
        error = "sample rate " + std::to_string(f.sample_rate) + at(offset) + " is out of range";
        return false;
    }
    // decode_wav divides by block_align and steps by bits / 8, so the two must agree: 16-bit
    // stereo needs 2 * 16 / 8 = 4. This also rules out a zero divisor.
    if (f.block_align != f.channels * f.bits / 8) {
        error = "block align " + std::to_string(f.block_align) + at(offset) + " does not match " +
                std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits";
        return false;
    }
    return true;
}

std::int16_t to_16(const std::uint8_t* p, const Format& f) {
    switch (f.bits) {
        // 8-bit samples are unsigned with silence at 128: 0 gives -32768, 128 gives 0 and 255
        // gives 32512.
        case 8: return static_cast<std::int16_t>((p[0] - 128) * 256);
        case 16: return static_cast<std::int16_t>(u16(p));
        case 24: return static_cast<std::int16_t>(u16(p + 1));  // the top two of three bytes
        // Only 32-bit float gets here, since read_format accepts no other width. NaN and infinity
        // become silence, and the rest is clamped first, so 1.5 gives 32767 and -1 gives -32767.
        default: {
            float x;
            std::uint32_t bits = u32(p);
            std::memcpy(&x, &bits, sizeof x);
            if (!std::isfinite(x)) x = 0;
            return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
        }
    }
}

}  // namespace

// out is written only after the last check has passed, so a failed call leaves it as it was.
bool decode_wav(std::span<const std::uint8_t> bytes, WavData& out, std::string& error) {
    const std::uint8_t* data = bytes.data();
    const std::size_t n = bytes.size();
    if (n < 12 || !tag_is(data, "RIFF") || !tag_is(data + 8, "WAVE")) {
        error = "not a WAV file (no RIFF/WAVE header at byte 0)";
        return false;
    }
    Format format;
    bool have_format = false;
    std::size_t pos = 12;
    while (true) {
        // pos never exceeds n here, so the subtraction cannot wrap. Nothing left means the chunks
        // simply ran out; 1 to 7 bytes left is a header cut short.
        if (n - pos < 8) {
            error = n == pos ? "no data chunk before the end of the file"
                             : "truncated chunk header" + at(pos);
            return false;
        }
        const std::uint8_t* head = data + pos;
        std::uint32_t size = u32(head + 4);
        std::size_t body = pos + 8;
        std::size_t left = n - body;
        if (tag_is(head, "data")) {
            if (!have_format) {
                error = "data chunk" + at(pos) + " comes before the fmt chunk";
                return false;
            }
            if (size > left) {
                error = "data chunk" + at(pos) + " declares " + std::to_string(size) + " bytes but only " +
                        std::to_string(left) + " follow";
                return false;
            }
            // With a 4-byte frame, 10 bytes give 2 frames, and the last 2 bytes are never read.
            std::size_t frames = size / static_cast<std::size_t>(format.block_align);  // a partial frame is dropped
            if (frames == 0) {
                error = "data chunk" + at(pos) + " holds no samples";
                return false;
            }
            const int width = format.bits / 8;
            out.channels = format.channels;
            out.sample_rate = format.sample_rate;
            out.samples.resize(frames * static_cast<std::size_t>(format.channels));
            const std::uint8_t* p = data + body;
            for (auto& s : out.samples) {
                s = to_16(p, format);
                p += width;
            }
            return true;
        }
        if (size > left) {
            error = "chunk '" + tag_text(head) + "'" + at(pos) + " runs past the end of the file";
            return false;
        }
        if (tag_is(head, "fmt ")) {
            // A further fmt chunk ahead of the data replaces the one before it.
            if (!read_format(data + body, size, pos, format, error)) return false;
            have_format = true;
        }
        pos = body + size + (size & 1u);  // chunks are padded to an even length
        // The last chunk may have an odd size and no padding byte, which would put pos one past
        // the end and make n - pos wrap on the next turn.
        if (pos > n) pos = n;
    }
}

}  // namespace sky::audio_detail
