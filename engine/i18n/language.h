#pragma once
// The languages the game speaks and how each writes numbers. English is the source: its texts
// are shown exactly as written, numbers included.
#include <span>
#include <string>
#include <string_view>

namespace sky {

struct Language {
    const char* code;  // the catalogue's name: "de", "pt_BR"
    const char* name;  // as its speakers write it, for the language picker
    const char* decimal_mark;
    const char* group_mark;  // between groups of three digits
    int group_from;          // numbers below this are written without groups
};

std::span<const Language> languages();
// The language with this code, or null.
const Language* find_language(std::string_view code);
const Language& english();

// The language a locale asks for ("de_DE.UTF-8", "pt_BR", "C"), following the environment as
// gettext does: LANGUAGE's list first unless the locale is C, then LC_ALL, LC_MESSAGES, LANG.
// English when none is one the game speaks.
struct LocaleEnvironment {
    std::string language, lc_all, lc_messages, lang;
    static LocaleEnvironment from_process();
};
const Language& language_for_locale(const LocaleEnvironment& env);

}  // namespace sky
