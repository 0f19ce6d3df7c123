/*
 * Settles the run's language and points the engine's messages at its catalogue. The choice yields
 * a reference into the known languages, and speaking it sets the search folders before asking for
 * the switch, since the switch needs somewhere to look. The text audit is a separate pair: its
 * catalogue is loaded first, and the report then reads back the texts found missing.
 */
#include "app/language_choice.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/asset_paths.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/i18n/messages.h"
#include "engine/i18n/mo_file.h"
#include "engine/services/file_bytes.h"
#include "engine/services/store.h"

namespace sky::app {

const Language& chosen_language(Engine& engine, const std::optional<std::string>& option, bool windowed) {
    // An option that names no known language falls through to the stored choice.
    if (option)
        if (const Language* l = find_language(*option)) return *l;
    auto all = languages();
    int stored = engine.store().get_int(SettingsLanguageKey, 0);
    // The stored number counts from 1, so 2 picks all[1]; 0, a negative or a number past the list
    // goes on to the next line. Reordering languages() would change what players have stored.
    if (stored >= 1 && stored <= static_cast<int>(all.size())) return all[static_cast<std::size_t>(stored - 1)];
    return windowed ? language_for_locale(LocaleEnvironment::from_process()) : english();
}

std::vector<std::filesystem::path> catalogue_folders() {
    std::vector<std::filesystem::path> roots;
    // Set but empty counts as unset; otherwise this folder comes ahead of those beside the
    // program.
    if (const char* env = std::getenv("SKYHAUL_LOCALE"); env && *env) roots.emplace_back(env);
    if (auto exe = executable_dir(); !exe.empty()) {
        roots.push_back(exe / ".." / "locale");
        roots.push_back(exe / ".." / "share" / "locale");
    }
#ifdef SKYHAUL_PRELOADED_LOCALE
    roots.emplace_back(SKYHAUL_PRELOADED_LOCALE);  // the browser's preloaded files
#endif
    return roots;
}

void speak(Engine& engine, const Language& language) {
    engine.messages().set_catalogue_folders(catalogue_folders());
    std::string why;
    if (engine.messages().speak(language, why)) {
        if (&language != &english()) Log::info(std::string("speaking ") + language.name);
        return;
    }
    Log::warning(std::string("cannot speak ") + language.name + ": " + why + "; the game stays in English");
}

void settings_section(Engine& engine, nlohmann::json& j) {
    using Channel = AudioSystem::Channel;
    const AudioSystem* audio = AudioSystem::find(engine);
    // With no audio system both volumes are reported as 1.
    j["settings"] = {{"language", engine.messages().language().code},
                     {"loop_volume", audio ? audio->channel_volume(Channel::Loops) : 1.0f},
                     {"effects_volume", audio ? audio->channel_volume(Channel::Effects) : 1.0f}};
}

bool start_text_audit(Engine& engine, const std::filesystem::path& catalogue) {
    std::string bytes, why;
    MessageMap known;
    // Parsing runs only once the read has succeeded, so why comes from the step that failed.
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
