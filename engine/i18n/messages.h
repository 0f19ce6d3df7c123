#pragma once
// The texts the player reads, in the language chosen. Content and code keep the English text;
// what a label shows is looked up here when it is laid out. A text with numbers in it is looked
// up with each number as a hole ("CheckPoint: 2/4" as "CheckPoint: {}/{}"), and the numbers are
// written back in the language's own way ("12.5" reads "12,5" in German). English shows every
// text as it is, so the source texts stay byte for byte what they are.
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/i18n/language.h"
#include "engine/i18n/mo_file.h"

namespace sky {

class Messages {
public:
    const Language& language() const { return *language_; }
    // Texts show as they are written (English, or an audit, which only looks).
    bool as_written() const { return language_ == &sky::english(); }

    void use_english();
    // Switches to the language with the catalogue at mo_file; on failure (why says why) the
    // language stays what it was.
    bool load(const Language& language, const std::filesystem::path& mo_file, std::string& why);
    // Where LANG/LC_MESSAGES/skyhaul.mo is looked for, in order (the app sets them).
    void set_catalogue_folders(std::vector<std::filesystem::path> folders) { folders_ = std::move(folders); }
    // The first catalogue of the language in those folders, if any.
    std::optional<std::filesystem::path> find_catalogue(const Language& language) const;
    // Switches to the language, English needing no catalogue; false (why says why) when its
    // catalogue cannot be found or read, and the language stays what it was.
    bool speak(const Language& language, std::string& why);
    // As load, from a catalogue already in memory (tests).
    void use(const Language& language, MessageMap catalogue);

    // What the player reads for text: text itself, or a view of out holding the translation.
    std::string_view translate(std::string_view text, std::string& out);
    // The same for a text whose meaning its context decides (gettext's msgctxt): the garage's
    // "LOCKED" and the sight's are different words in German.
    std::string_view translate(std::string_view context, std::string_view text, std::string& out);
    std::string translated(std::string_view text);
    // A text with holes that are not numbers (a file name, a reason): the pattern is looked up
    // and each {} filled with the next piece, as written.
    std::string format(std::string_view pattern, std::initializer_list<std::string_view> pieces);
    std::string format(std::string_view pattern, const std::vector<std::string>& pieces);

    // Audit: the catalogue holds every known text (translated as itself); a text with letters
    // that is neither known nor a known pattern is remembered as missing.
    void audit_with(MessageMap known);
    const std::set<std::string>& missing() const { return missing_; }

    // The text with each number as a hole, and the numbers in order; false when it has none.
    static bool pattern_of(std::string_view text, std::string& pattern, std::vector<std::string_view>& numbers);

private:
    void write_number(std::string_view number, std::string& out) const;
    const std::string* find(std::string_view context, std::string_view text);

    std::vector<std::filesystem::path> folders_;
    const Language* language_ = &sky::english();
    MessageMap catalogue_;
    bool auditing_ = false;
    std::set<std::string> missing_;
    std::string pattern_;  // scratch, kept so a lookup does not allocate
    std::string key_;      // scratch: a context and its text
    std::vector<std::string_view> numbers_;
};

}  // namespace sky
