#include "app/language_choice.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/i18n/messages.h"
#include "engine/i18n/mo_file.h"
#include "engine/services/file_bytes.h"
#include "engine/services/store.h"

namespace sky::app {
namespace {

std::filesystem::path executable_dir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : exe.parent_path();
}

}  // namespace

const Language& chosen_language(Engine& engine, const std::optional<std::string>& option, bool windowed) {
    if (option)
        if (const Language* l = find_language(*option)) return *l;
    auto all = languages();
    int stored = engine.store().get_int(SettingsLanguageKey, 0);
    if (stored >= 1 && stored <= static_cast<int>(all.size())) return all[static_cast<std::size_t>(stored - 1)];
    return windowed ? language_for_locale(LocaleEnvironment::from_process()) : english();
}

std::optional<std::filesystem::path> find_catalogue(const Language& language) {
    std::vector<std::filesystem::path> roots;
    if (const char* env = std::getenv("SKYHAUL_LOCALE"); env && *env) roots.emplace_back(env);
    if (auto exe = executable_dir(); !exe.empty()) {
        roots.push_back(exe / ".." / "locale");
        roots.push_back(exe / ".." / "share" / "locale");
    }
    roots.emplace_back(SKYHAUL_INSTALL_LOCALE);
    roots.emplace_back(SKYHAUL_BUILD_LOCALE);
    for (const auto& root : roots) {
        auto file = root / language.code / "LC_MESSAGES" / "skyhaul.mo";
        std::string why;
        if (readable_regular_file(file, why)) return file;
    }
    return std::nullopt;
}

void speak(Engine& engine, const Language& language) {
    if (&language == &english()) {
        engine.messages().use_english();
        return;
    }
    std::optional<std::filesystem::path> file = find_catalogue(language);
    std::string why = "no catalogue found (set SKYHAUL_LOCALE to the folder that holds it)";
    if (file && engine.messages().load(language, *file, why)) {
        Log::info(std::string("speaking ") + language.name + " from " + file->string());
        return;
    }
    Log::warning(std::string("cannot speak ") + language.name + ": " + why + "; the game stays in English");
}

bool start_text_audit(Engine& engine, const std::filesystem::path& catalogue) {
    std::string bytes, why;
    MessageMap known;
    if (!read_regular_file(catalogue, 8u << 20, bytes, why) || !parse_mo(bytes, known, why)) {
        Log::error("cannot read the text audit catalogue " + catalogue.string() + ": " + why);
        return false;
    }
    engine.messages().audit_with(std::move(known));
    return true;
}

int report_text_audit(Engine& engine) {
    const auto& missing = engine.messages().missing();
    for (const std::string& text : missing) std::fprintf(stderr, "skyhaul: no catalogue entry for \"%s\"\n", text.c_str());
    return static_cast<int>(missing.size());
}

}  // namespace sky::app
