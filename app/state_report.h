#pragma once
// The state report: time, frame, time scale, listener volume, every stored key and value, the
// UI objects showing, the watched objects and fields, the sounds played and the log lines.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace sky {
class Engine;
class GameObject;
}  // namespace sky

namespace sky::app {

struct Watch {
    std::string path;  // as the script wrote it
    Ref<GameObject> object;
    std::string component;
    std::vector<std::string> fields;
};

class StateReport {
public:
    // Parts of the report that other layers fill in (UI showing, sounds, game statics).
    using Section = std::function<void(Engine&, nlohmann::json&)>;
    void add_section(Section section) { sections_.push_back(std::move(section)); }

    // Checks the component and fields exist; the error names what is missing.
    std::string add_watch(Watch watch);
    nlohmann::json build(Engine& engine) const;
    // False, with the reason in error, when the file cannot be written.
    bool write(Engine& engine, const std::filesystem::path& file, std::string& error) const;

private:
    std::vector<Watch> watches_;
    std::vector<Section> sections_;
};

}  // namespace sky::app
