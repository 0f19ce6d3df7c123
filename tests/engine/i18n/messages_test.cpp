// The message catalogue: reading .mo files safely, looking texts up with their numbers as holes,
// and writing numbers the language's way.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/i18n/language.h"
#include "engine/i18n/messages.h"
#include "engine/i18n/mo_file.h"

namespace sky {
namespace {

// A .mo file as msgfmt lays it out: header, the two tables, then the strings.
std::string mo_bytes(const std::vector<std::pair<std::string, std::string>>& entries, bool big_endian = false) {
    // Strings are collected apart from the header and tables because each table row needs its
    // string's final offset, which is known only once the entry count is fixed.
    std::string out;
    auto u32 = [&](std::uint32_t v) {
        // Shifting picks the bytes one by one, so the result does not depend on the byte order of
        // the machine running the test. The value 28 comes out as 1c 00 00 00, or as 00 00 00 1c
        // when big_endian is set.
        for (int i = 0; i < 4; ++i) out += static_cast<char>(big_endian ? v >> (24 - 8 * i) : v >> (8 * i));
    };
    const auto n = static_cast<std::uint32_t>(entries.size());
    // The header is seven 32-bit words, 28 bytes, and a table row is a length and an offset, 8
    // bytes. With the single entry PLAY/SPIELEN the translations table starts at 36 and the
    // strings at 44.
    const std::uint32_t originals = 28, translations = originals + 8 * n;
    std::uint32_t at = translations + 8 * n;
    std::string strings;
    std::vector<std::uint32_t> table;
    // Side 0 adds the rows of the originals and side 1 those of the translations, so the two
    // tables stand back to back in one vector. Lengths leave out the closing NUL and offsets count
    // from the start of the file: PLAY gets 4 and 44, SPIELEN 7 and 49.
    for (int side = 0; side < 2; ++side)
        for (const auto& e : entries) {
            const std::string& s = side ? e.second : e.first;
            table.push_back(static_cast<std::uint32_t>(s.size()));
            table.push_back(at + static_cast<std::uint32_t>(strings.size()));
            strings += s;
            strings += '\0';
        }
    // The comma operator runs these calls from left to right, which fixes the order of the header
    // words. The last two describe the optional hash table, which is left out here.
    u32(0x950412de), u32(0), u32(n), u32(originals), u32(translations), u32(0), u32(0);
    for (std::uint32_t v : table) u32(v);
    return out + strings;
}

// A refused file fails the test with the parser's reason but does not stop it, so the caller goes
// on with whatever the map holds.
MessageMap parsed(const std::string& bytes) {
    MessageMap map;
    std::string why;
    EXPECT_TRUE(parse_mo(bytes, map, why)) << why;
    return map;
}

TEST(MoFile, ReadsEntriesInEitherByteOrderAndSkipsTheHeaderAndEmptyTranslations) {
    // The plural strings hold a NUL inside, so their lengths, 19 and 20, are given outright; built
    // from a bare literal they would end at the first form.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"", "Content-Type: text/plain; charset=UTF-8\n"}, {"PLAY", "SPIELEN"}, {"LATER", ""},
        {std::string("one crate\0{} crates", 19), std::string("eine Kiste\0{} Kisten", 20)}};
    for (bool big : {false, true}) {
        MessageMap map = parsed(mo_bytes(entries, big));
        EXPECT_EQ(map.size(), 2u);
        EXPECT_EQ(map["PLAY"], "SPIELEN");
        EXPECT_EQ(map["one crate"], "eine Kiste");  // a plural keeps its first form
        EXPECT_FALSE(map.contains("LATER"));        // untranslated: the English shows
    }
}

TEST(MoFile, RefusesFilesThatAreNotWholeCatalogues) {
    const std::string good = mo_bytes({{"PLAY", "SPIELEN"}});
    // Overwrites one little-endian word in a copy of the good file, so each case breaks a single
    // field. The four bytes from at on must lie inside the 57-byte file.
    auto with = [&](std::size_t at, std::uint32_t v) {
        std::string b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
        return b;
    };
    // Offset 4 is the revision, 8 the entry count, 12 the position of the originals table; 28 and
    // 32 are the length and offset of PLAY. Cutting one byte off the end leaves SPIELEN whole but
    // without its NUL.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"bad magic", std::string("\x12\x34\x56\x78", 4) + good.substr(4)},
        {"short header", good.substr(0, 12)},
        {"count beyond the file", with(8, 0x10000000)},
        {"table outside the file", with(12, 0xfffffff0)},
        {"string offset outside", with(28 + 4, 0xffffff00)},
        {"string runs past the end", with(28, 0x7fffffff)},
        {"no NUL after the last string", good.substr(0, good.size() - 1)},
        {"unknown revision", with(4, 0x00020000)},
    };
    for (const auto& [name, bytes] : cases) {
        // The map and the reason are made afresh for each case, so a reason left by an earlier
        // file cannot pass for this one's.
        MessageMap map;
        std::string why;
        EXPECT_FALSE(parse_mo(bytes, map, why)) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
}

// The result of find_language is dereferenced unchecked, so code must name a language the engine
// knows.
Messages speaking(const char* code, MessageMap map) {
    Messages m;
    m.use(*find_language(code), std::move(map));
    return m;
}

TEST(Messages, LooksTextsUpWithTheirNumbersAsHolesAndWritesNumbersTheLanguagesWay) {
    const MessageMap de = {{"PLAY", "SPIELEN"}, {"Get {} $ to unlock", "Freischalten ab {} $"}, {"CheckPoint: {}/{}", "Ring: {}/{}"},
                           {"You won {}", "Du hast {} gewonnen"}, {"Climb to about {} m.", "Steig auf etwa {} m."}};
    struct Case {
        const char* language;
        const char* text;
        const char* shown;
    };
    // A number in the shown text becomes a hole for the lookup and goes back in the language's
    // form: "Get 4500 $ to unlock" is looked up as "Get {} $ to unlock", and 4500 returns as
    // 4.500. Text without an entry comes back untouched, its numbers included.
    const Case cases[] = {
        {"de", "PLAY", "SPIELEN"},
        {"de", "Get 4500 $ to unlock", "Freischalten ab 4.500 $"},
        {"de", "CheckPoint: 2/4", "Ring: 2/4"},
        {"de", "You won 600", "Du hast 600 gewonnen"},
        {"de", "Climb to about 12 m.", "Steig auf etwa 12 m."},  // the sentence's full stop is no decimal point
        {"de", "12.5", "12,5"},                                  // numbers alone need no entry
        {"de", "05.0", "05,0"},
        {"de", "12.5 m", "12,5 m"},  // a unit's letter is no word to translate
        {"de", "1234567 $", "1.234.567 $"},
        {"es", "7500", "7500"},  // Spanish groups from five digits
        {"es", "15000", "15.000"},
        {"fr", "7500", "7\u202f500"},
        {"de", "v1.0", "v1.0"},  // numbers glued to a word are part of it
        {"de", "F12 screenshot", "F12 screenshot"},
        {"de", "0.1.0", "0.1.0"},
        {"de", "Nothing known here 3", "Nothing known here 3"},
        {"de", "", ""},
        {"en", "12.5", "12.5"},  // English is the source, numbers and all
    };
    for (const Case& c : cases) {
        // Only German gets a catalogue. The Spanish and French rows run on an empty map, which
        // shows that a bare number is rewritten without one.
        Messages m = speaking(c.language, std::string(c.language) == "de" ? de : MessageMap{});
        if (std::string(c.language) == "en") m.use_english();
        std::string out;
        EXPECT_EQ(m.translate(c.text, out), c.shown) << c.language << ": " << c.text;
    }
}

// msgfmt keeps a text with a context as "context\x04text"; the plain text and each context are
// separate entries, and a context with no entry of its own shows the English, not the plain one.
TEST(Messages, AContextPicksItsOwnTranslation) {
    const std::string ctx_locked = std::string("sight") + '\x04' + "LOCKED";
    const std::string ctx_left = std::string("sight") + '\x04' + "{} left";
    // The catalogue goes through the file parser rather than straight into a map, so this also
    // checks that the \x04 in a key survives reading.
    MessageMap map = parsed(mo_bytes({{"LOCKED", "GESPERRT"}, {ctx_locked, "ERFASST"}, {ctx_left, "noch {}"}}));
    Messages m = speaking("de", std::move(map));
    std::string out;
    EXPECT_EQ(m.translate("LOCKED", out), "GESPERRT");
    EXPECT_EQ(m.translate("sight", "LOCKED", out), "ERFASST");
    // Holes work inside a context too: the lookup is for "{} left" under "sight", and 1500 is
    // written the German way into "noch {}".
    EXPECT_EQ(m.translate("sight", "1500 left", out), "noch 1.500");
    EXPECT_EQ(m.translate("garage", "LOCKED", out), "LOCKED");
    // An empty context means the plain entry.
    EXPECT_EQ(m.translate("", "LOCKED", out), "GESPERRT");

    Messages audit;
    // Only the entry under "sight" is known to the audit. The plain LOCKED is therefore reported
    // as missing, while the same word asked for with its context is not.
    audit.audit_with({{ctx_locked, ctx_locked}});
    EXPECT_EQ(audit.translate("sight", "LOCKED", out), "LOCKED");
    EXPECT_EQ(audit.translate("LOCKED", out), "LOCKED");
    EXPECT_EQ(audit.missing(), (std::set<std::string>{"LOCKED"}));
}

TEST(Messages, FormatFillsNamesAndReasonsAsWritten) {
    Messages m = speaking("de", {{"Screenshot saved to {}", "Bildschirmfoto gespeichert: {}"}});
    // Arguments go in untouched: the 2027.5 in the path keeps its point, where translate would
    // write a German number with a comma.
    EXPECT_EQ(m.format("Screenshot saved to {}", {"/home/p/skyhaul-2027.5.png"}), "Bildschirmfoto gespeichert: /home/p/skyhaul-2027.5.png");
    // A template without an entry is filled in as it stands, with the arguments taken in order.
    EXPECT_EQ(m.format("Not known {}: {}", {"a", "b"}), "Not known a: b");
    // Holes beyond the last argument stay visible as {}.
    EXPECT_EQ(m.format("More holes {} {}", {"one"}), "More holes one {}");
}

TEST(Messages, AnAuditNamesEachShownTextWithoutAnEntryOnceAndChangesNothing) {
    Messages m;
    m.audit_with({{"PLAY", "PLAY"}, {"CheckPoint: {}/{}", "CheckPoint: {}/{}"}});
    std::string out;
    // Both checkpoint texts reduce to one known entry, and "Fires: 3/10" is reported with its
    // numbers as holes. The bare number, the single letter, the version and the key name have no
    // word to translate, so they are not reported.
    for (const char* shown : {"PLAY", "CheckPoint: 1/4", "CheckPoint: 2/4", "12.5", "QUIT", "QUIT", "Fires: 3/10", "X", "v0.1.0", "F12"})
        EXPECT_EQ(m.translate(shown, out), shown);
    EXPECT_EQ(m.missing(), (std::set<std::string>{"Fires: {}/{}", "QUIT"}));
}

TEST(Language, FollowsTheLocaleAsGettextDoes) {
    struct Case {
        LocaleEnvironment env;
        const char* code;
    };
    // The four strings are LANGUAGE, LC_ALL, LC_MESSAGES and LANG. LANGUAGE is a list tried from
    // the left: in "xx:pt_BR:de" the unknown xx is passed over and pt_BR wins. A region without
    // its own catalogue takes the one of its language, as pt_PT does, and an unsupported language
    // ends at English.
    const Case cases[] = {
        {{"", "", "", "de_DE.UTF-8"}, "de"},
        {{"", "", "fr_CA.UTF-8", "de_DE.UTF-8"}, "fr"},  // LC_MESSAGES over LANG
        {{"", "es_ES.UTF-8", "fr_FR", "de_DE"}, "es"},    // LC_ALL over both
        {{"xx:pt_BR:de", "", "", "en_GB.UTF-8"}, "pt_BR"},
        {{"fr", "C", "", ""}, "en"},  // a C locale ignores LANGUAGE
        {{"", "", "", "pt_PT.UTF-8"}, "pt_BR"},
        {{"", "", "", "ja_JP.UTF-8"}, "en"},
        {{"", "", "", "sv_SE@euro"}, "en"},
        {{"", "", "", ""}, "en"},
        {{"", "", "", "POSIX"}, "en"},
    };
    // The codes are C strings, so they are compared by content; EXPECT_EQ would compare the
    // pointers.
    for (const Case& c : cases) EXPECT_STREQ(language_for_locale(c.env).code, c.code) << c.env.lang << " / " << c.env.language;
}

}  // namespace
}  // namespace sky
