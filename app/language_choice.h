#pragma once
// Which language the game speaks this run, and the catalogue it reads: the --language option,
// else the one the player chose in the game (stored), else in a window the system's locale;
// headless and offscreen runs stay in English unless told, so tests and screenshots read the
// same on every machine.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sky {
class Engine;
struct Language;
}

namespace sky::app {

// The stored choice: 0 follows the system; 1 + the language's place in languages().
inline constexpr std::string_view SettingsLanguageKey = "SettingsLanguage";

const Language& chosen_language(Engine& engine, const std::optional<std::string>& option, bool windowed);
// Where LANG/LC_MESSAGES/skyhaul.mo is looked for, in order.
std::vector<std::filesystem::path> catalogue_folders();
// Switches the engine's texts to the language; a catalogue that cannot be read is logged and
// the game stays in English.
void speak(Engine& engine, const Language& language);
// The state report's "settings": the language spoken and the player's two volumes.
void settings_section(Engine& engine, nlohmann::json& j);
// Loads the audit catalogue; false (logged) when it cannot be read.
bool start_text_audit(Engine& engine, const std::filesystem::path& catalogue);
// Every text shown that the audit catalogue lacks, one line each on stderr; how many.
int report_text_audit(Engine& engine);

}  // namespace sky::app
