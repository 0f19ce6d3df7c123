/*
 * Holds the fixed table of languages and picks one from the process's locale settings. Everything
 * handed out points into that one table, so it stays valid for the whole run and can be compared
 * by address, as Messages::speak does with English.
 */
#include "engine/i18n/language.h"

#include <array>
#include <cstdlib>

namespace sky {
namespace {

// French sets groups apart with a narrow no-break space; the others with a full stop, and Spanish
// leaves four-digit numbers whole.
constexpr std::array<Language, 5> table{{
    {"en", "English", ".", ",", 1000},
    {"de", "Deutsch", ",", ".", 1000},
    {"es", "Español", ",", ".", 10000},
    {"fr", "Français", ",", "\u202f", 1000},
    {"pt_BR", "Português (Brasil)", ",", ".", 1000},
}};

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// "de_DE.UTF-8@euro" -> "de_DE"
std::string_view strip_codeset(std::string_view locale) {
    return locale.substr(0, locale.find_first_of(".@"));
}

// Tries the full code, then the part before the underscore: "de_AT" is not in the table, so "de"
// answers. "pt_PT" gets "pt_BR", and "ja" gets null.
const Language* match(std::string_view locale) {
    locale = strip_codeset(locale);
    if (locale.empty()) return nullptr;
    if (const Language* exact = find_language(locale)) return exact;
    std::string_view base = locale.substr(0, locale.find('_'));
    if (base == "pt") return find_language("pt_BR");  // the Portuguese the game has
    return find_language(base);
}

}  // namespace

std::span<const Language> languages() { return table; }

const Language* find_language(std::string_view code) {
    for (const Language& l : table)
        if (code == l.code) return &l;
    return nullptr;
}

const Language& english() { return table[0]; }

LocaleEnvironment LocaleEnvironment::from_process() {
    return {env("LANGUAGE"), env("LC_ALL"), env("LC_MESSAGES"), env("LANG")};
}

const Language& language_for_locale(const LocaleEnvironment& e) {
    std::string_view locale = !e.lc_all.empty() ? e.lc_all : !e.lc_messages.empty() ? e.lc_messages : e.lang;
    // Stripped first so that "C.UTF-8" counts as "C" and turns LANGUAGE off.
    std::string_view bare = strip_codeset(locale);
    if (bare.empty() || bare == "C" || bare == "POSIX") return english();
    // The first entry that matches wins: with LANG "fr_FR" and LANGUAGE "ja:de", "ja" finds
    // nothing and German is chosen over French. Empty entries match nothing and are passed over.
    for (std::string_view list = e.language; !list.empty();) {
        std::size_t colon = list.find(':');
        if (const Language* l = match(list.substr(0, colon))) return *l;
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    if (const Language* l = match(locale)) return *l;
    return english();
}

}  // namespace sky
