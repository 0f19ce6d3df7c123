/*
 * Turns the game's English texts into the chosen language through a catalogue held in memory.
 * translate looks for the exact text, then for its pattern with the numbers taken out, and writes
 * those numbers back in the language's style. In auditing mode it returns texts unchanged and
 * gathers those the catalogue lacks. The pattern, key and number buffers are members reused
 * between calls, so one Messages must not translate on two threads at once.
 */
#include "engine/i18n/messages.h"

#include <algorithm>

#include "engine/services/file_bytes.h"
#include "engine/services/player_message.h"

namespace sky {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A word of two letters or more: what needs a translation. Single letters are key names, button
// letters and units ("X", "F12", "12 m", "v0.1.0"), the same in every language.
bool has_letters(std::string_view s) {
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        if (is_letter(s[i]) && is_letter(s[i + 1])) return true;
    return false;
}

constexpr std::string_view hole = "{}";

}  // namespace

void Messages::use_english() {
    language_ = &sky::english();
    catalogue_.clear();
    auditing_ = false;
}

bool Messages::load(const Language& language, const std::filesystem::path& mo_file, std::string& why) {
    std::string bytes;
    if (!read_regular_file(mo_file, 8u << 20, bytes, why)) return false;
    // Parsed into a local map, so a bad file leaves the current language and catalogue in force.
    MessageMap map;
    if (!parse_mo(bytes, map, why)) {
        why = mo_file.string() + ": " + why;
        return false;
    }
    use(language, std::move(map));
    return true;
}

// The first folder with a readable file wins, as in "de/LC_MESSAGES/skyhaul.mo" beneath it. If
// that file then fails to parse, later folders are not tried.
std::optional<std::filesystem::path> Messages::find_catalogue(const Language& language) const {
    for (const auto& folder : folders_) {
        auto file = folder / language.code / "LC_MESSAGES" / "skyhaul.mo";
        std::string why;
        if (readable_regular_file(file, why)) return file;
    }
    return std::nullopt;
}

bool Messages::speak(const Language& language, std::string& why) {
    // Compared by address, so the caller must pass the table's own entry and not a copy.
    if (&language == &sky::english()) {
        use_english();
        return true;
    }
    std::optional<std::filesystem::path> file = find_catalogue(language);
    if (!file) {
        why = std::string("no catalogue for ") + language.name + " (set SKYHAUL_LOCALE to the folder that holds it)";
        return false;
    }
    return load(language, *file, why);
}

void Messages::use(const Language& language, MessageMap catalogue) {
    // Only the address is kept; the language must outlive its use here.
    language_ = &language;
    catalogue_ = std::move(catalogue);
    auditing_ = false;
    pattern_.reserve(256);
    key_.reserve(256);
    numbers_.reserve(16);
}

void Messages::audit_with(MessageMap known) {
    use(sky::english(), std::move(known));
    // Must follow use(), which turns auditing off.
    auditing_ = true;
}

// "Carry 3 crates 12.5 km" becomes "Carry {} crates {} km" with "3" and "12.5" in numbers. Those
// are views into text, so text must outlive them. Returns false when no number was taken out.
bool Messages::pattern_of(std::string_view text, std::string& pattern, std::vector<std::string_view>& numbers) {
    pattern.clear();
    numbers.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        if (!is_digit(text[i])) {
            pattern += text[i++];
            continue;
        }
        // A run of digits and points: a number when it is digits with at most one decimal part
        // and does not hang on a word ("v1.0", "F12" stay as they are).
        std::size_t end = i;
        while (end < text.size() && (is_digit(text[end]) || text[end] == '.')) ++end;
        while (end > i && text[end - 1] == '.') --end;  // a full stop after a number ends the sentence
        std::string_view run = text.substr(i, end - i);
        // A point just before the run also counts as glued, so ".5" stays as written; "1.2.3"
        // stays because it has two points.
        bool glued = i > 0 && (is_letter(text[i - 1]) || text[i - 1] == '.');
        bool plain = run.find('.') == run.rfind('.');
        if (glued || !plain) pattern += run;
        else {
            pattern += hole;
            numbers.push_back(run);
        }
        i = end;
    }
    return !numbers.empty();
}

// In German "12345.5" gives "12.345,5": a mark goes in wherever a multiple of three digits
// remains. Spanish leaves "1234" whole, as it is below 10000, but groups "12345".
void Messages::write_number(std::string_view number, std::string& out) const {
    std::size_t point = number.find('.');
    std::string_view whole = number.substr(0, point);
    // Leading zeros ("05.3") are kept as written and do not count toward the size.
    std::size_t significant = whole.size() - std::min(whole.find_first_not_of('0'), whole.size());
    long long value = 0;
    // At most six digits are read, so value cannot overflow; longer numbers are grouped whatever
    // their value.
    for (char c : whole.substr(whole.size() - std::min<std::size_t>(significant, 6))) value = value * 10 + (c - '0');
    bool grouped = significant > 6 || (significant > 3 && value >= language_->group_from);
    for (std::size_t k = 0; k < whole.size(); ++k) {
        if (grouped && k > 0 && (whole.size() - k) % 3 == 0) out += language_->group_mark;
        out += whole[k];
    }
    if (point != std::string_view::npos) {
        out += language_->decimal_mark;
        out += number.substr(point + 1);
    }
}

// The pointer leads into catalogue_ and dies when use or use_english replaces it.
const std::string* Messages::find(std::string_view context, std::string_view text) {
    std::string_view key = text;
    if (!context.empty()) {
        // A catalogue keeps a text with a context as "context\x04text", as gettext does.
        key_.assign(context);
        key_ += '\x04';
        key_ += text;
        key = key_;
    }
    auto it = catalogue_.find(key);
    return it == catalogue_.end() ? nullptr : &it->second;
}

std::string_view Messages::translate(std::string_view text, std::string& out) { return translate({}, text, out); }

// The result may view text, the catalogue or out, so all three must stay alive and unchanged while
// it is read.
std::string_view Messages::translate(std::string_view context, std::string_view text, std::string& out) {
    if ((as_written() && !auditing_) || text.empty()) return text;
    if (const std::string* t = find(context, text)) return auditing_ ? text : std::string_view(*t);
    bool numbered = pattern_of(text, pattern_, numbers_);
    const std::string* t = numbered ? find(context, pattern_) : nullptr;
    if (auditing_) {
        if (!t && has_letters(text)) {
            // Noted by pattern, so texts that differ only in their numbers share one entry.
            std::string shown = numbered ? pattern_ : std::string(text);
            missing_.insert(context.empty() ? shown : std::string(context) + " | " + shown);
        }
        return text;
    }
    if (!t) {
        // Numbers alone ("12.5", "3/4", "100 $") are still written the language's way.
        if (!numbered || has_letters(pattern_)) return text;
        // The pattern serves as its own translation: in German "12.5" becomes "{}", then "12,5".
        t = &pattern_;
    }
    out.clear();
    std::size_t next = 0;
    for (std::size_t i = 0; i < t->size();) {
        // Numbers go in by their order in the source text, so a translation cannot swap them.
        // Holes left over once they run out are copied as they are.
        if (t->compare(i, hole.size(), hole) == 0 && next < numbers_.size()) {
            write_number(numbers_[next++], out);
            i += hole.size();
        } else {
            out += (*t)[i++];
        }
    }
    return out;
}

std::string Messages::translated(std::string_view text) {
    // The view may point into this local buffer, hence the copy.
    std::string out;
    return std::string(translate(text, out));
}

}  // namespace sky

namespace sky {

// Translating before filling means the catalogue is searched for the pattern, not the finished
// sentence. The pieces do not pass through write_number, so the caller gives them in their final
// form.
std::string Messages::format(std::string_view pattern, std::initializer_list<std::string_view> pieces) {
    std::string scratch;
    return fill_holes(translate(pattern, scratch), pieces);
}

std::string Messages::format(std::string_view pattern, const std::vector<std::string>& pieces) {
    std::string scratch;
    return fill_holes(translate(pattern, scratch), pieces);
}

}  // namespace sky
