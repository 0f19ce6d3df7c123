/*
 * Gathers the engine's present state into one JSON object and writes it out as text. Watches are
 * checked once, when added, and kept in that order; each build reads their objects afresh, so an
 * object or component that has gone since is reported as missing and does not fail the report.
 * Building changes neither the watches nor the sections, so a report can be written many times in
 * one run.
 */
#include "app/state_report.h"

#include <cmath>

#include "app/inspect.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/reflect/type_info.h"
#include "engine/services/file_bytes.h"
#include "engine/services/store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_probe.h"

namespace sky::app {
namespace {

// Microsecond precision keeps the report free of summation noise.
double round_time(double t) { return std::round(t * 1e6) / 1e6; }

// The name must match exactly, and the first of several components of that type wins. The object
// still owns the result.
const Component* find_component(const GameObject& o, const std::string& type) {
    for (const auto& c : o.components())
        if (c->type().name == type) return c.get();
    return nullptr;
}

// The UI objects showing, in draw order: path, and the text or fill amount they show.
nlohmann::json showing_json(Engine& engine) {
    std::vector<ShowingItem> items;
    list_showing(engine, items);
    nlohmann::json out = nlohmann::json::array();
    for (const ShowingItem& item : items) {
        nlohmann::json e = {{"path", item.object->path()}};
        if (item.text) e["text"] = valid_utf8(item.text->text);  // the report must stay valid JSON
        if (item.filled_image) e["fill_amount"] = item.filled_image->fill_amount();
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace

// Returns an empty string when the watch is accepted, and otherwise stores nothing. The object
// must not be null, since it is used unchecked; fields are looked at only when a component is
// named.
std::string StateReport::add_watch(Watch watch) {
    if (!watch.component.empty()) {
        const Component* c = find_component(*watch.object, watch.component);
        if (!c) return watch.object->path() + " has no component " + watch.component;
        for (const auto& f : watch.fields)
            if (!c->type().field(f)) return watch.component + " has no field " + f;
    }
    watches_.push_back(std::move(watch));
    return {};
}

nlohmann::json StateReport::build(Engine& engine) const {
    nlohmann::json j;
    j["time"] = round_time(engine.time().frame_time());
    j["unscaled_time"] = round_time(engine.time().unscaled_time());
    j["frame"] = engine.time().frame_count();
    j["time_scale"] = engine.time().time_scale();
    const AudioSystem* audio = AudioSystem::find(engine);
    j["listener_volume"] = audio ? audio->listener_volume() : 1.0f;
    nlohmann::json store = nlohmann::json::object();
    for (const auto& [key, value] : engine.store().all()) store[key] = value;
    j["store"] = store;
    j["showing"] = showing_json(engine);
    nlohmann::json sounds = nlohmann::json::array();
    if (audio) {
        for (const auto& r : audio->recorded())
            sounds.push_back({{"clip", r.clip}, {"volume", r.volume}, {"time", round_time(r.time)}, {"one_shot", r.one_shot}});
        // This key appears only when records were lost, so its absence means the list is whole.
        if (audio->dropped_record_count() > 0) j["sounds_dropped"] = audio->dropped_record_count();
    }
    j["sounds"] = sounds;

    nlohmann::json watched = nlohmann::json::array();
    for (const Watch& w : watches_) {
        GameObject* o = w.object.get();
        if (!o) {
            // A vanished object keeps its entry, so the nth entry here still belongs to the nth
            // watch added.
            watched.push_back({{"path", w.path}, {"exists", false}});
            continue;
        }
        nlohmann::json entry = object_summary(o);
        entry["exists"] = true;
        entry["rotation"] = vec_json(o->transform().euler_angles());
        if (!w.component.empty()) {
            nlohmann::json fields = nlohmann::json::object();
            // Looked up again for each report, because the component may have been removed since
            // add_watch. In that case "fields" holds the component's name with null, which differs
            // from the empty object of a component with nothing to show.
            if (const Component* c = find_component(*o, w.component)) {
                for (const auto& name : w.fields)
                    if (const FieldInfo* f = c->type().field(name)) fields[name] = field_to_json(f->get(*c));
                entry["fields"] = {{w.component, fields}};
            } else {
                entry["fields"] = {{w.component, nullptr}};
            }
        }
        watched.push_back(entry);
    }
    j["watched"] = watched;

    // Sections receive the whole report and can add to or replace what is above. The log is
    // collected after them, so it includes lines they write, and a "log" key of theirs would be
    // overwritten.
    for (const auto& section : sections_) section(engine, j);

    nlohmann::json log = nlohmann::json::array();
    for (const auto& line : Log::kept_lines()) log.push_back(line.text);
    j["log"] = log;
    if (Log::dropped_line_count() > 0) j["log_dropped"] = Log::dropped_line_count();
    return j;
}

bool StateReport::write(Engine& engine, const std::filesystem::path& file, std::string& error) const {
    // The whole text is ready before the file is touched.
    std::string text = build(engine).dump(2) + "\n";
    std::string why;
    if (!write_regular_file(file, text, why)) {
        error = "cannot write the state report " + file.string() + ": " + why;
        return false;
    }
    return true;
}

}  // namespace sky::app
