#include "engine/i18n/mo_file.h"

#include <cstdint>

namespace sky {
namespace {

constexpr std::uint32_t magic_le = 0x950412de;
constexpr std::uint32_t magic_swapped = 0xde120495;

struct Reader {
    std::string_view bytes;
    bool swapped = false;

    bool u32(std::size_t at, std::uint32_t& v) const {
        if (at > bytes.size() || bytes.size() - at < 4) return false;
        auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
        v = swapped ? (b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3)) : (b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0));
        return true;
    }
    // The string a table entry describes: its length does not count the NUL that must follow it.
    bool entry(std::uint32_t table, std::uint32_t index, std::string_view& s) const {
        std::uint32_t len = 0, off = 0;
        std::size_t at = static_cast<std::size_t>(table) + static_cast<std::size_t>(index) * 8;
        if (!u32(at, len) || !u32(at + 4, off)) return false;
        if (off > bytes.size() || bytes.size() - off <= len) return false;
        s = bytes.substr(off, len);
        return true;
    }
};

// A plural entry holds its forms one after another, each ended by a NUL.
std::string_view first_form(std::string_view s) { return s.substr(0, s.find('\0')); }

}  // namespace

bool parse_mo(std::string_view bytes, MessageMap& out, std::string& why) {
    Reader r{bytes};
    std::uint32_t magic = 0, revision = 0, count = 0, originals = 0, translations = 0;
    if (!r.u32(0, magic) || (magic != magic_le && magic != magic_swapped)) {
        why = "not a message catalogue (bad magic number)";
        return false;
    }
    r.swapped = magic == magic_swapped;
    if (!r.u32(4, revision) || !r.u32(8, count) || !r.u32(12, originals) || !r.u32(16, translations)) {
        why = "truncated header";
        return false;
    }
    if (revision >> 16 > 1) {
        why = "unknown catalogue revision " + std::to_string(revision >> 16);
        return false;
    }
    // Each entry takes 16 bytes of tables at least, so a count the file cannot hold is refused
    // before anything is reserved for it.
    if (count > bytes.size() / 16) {
        why = "entry count " + std::to_string(count) + " larger than the file";
        return false;
    }
    MessageMap map;
    map.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view id, text;
        if (!r.entry(originals, i, id) || !r.entry(translations, i, text)) {
            why = "entry " + std::to_string(i) + " lies outside the file";
            return false;
        }
        id = first_form(id);
        text = first_form(text);
        if (id.empty() || text.empty()) continue;  // the header, or not translated yet
        map.emplace(std::string(id), std::string(text));
    }
    out = std::move(map);
    return true;
}

}  // namespace sky
