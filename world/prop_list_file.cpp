/*
 * Fills in prop lists by loading a copy of the file's objects in a private engine and carrying the
 * results back into the JSON. The document is parsed, wrapped as a scratch scene and loaded; then
 * Writer walks the JSON and the live objects in parallel, runs each manager it meets and stores
 * the paths. This depends on the loader keeping objects, components and children in file order.
 * Problems travel as Failure up to populate_prop_lists, which turns them into the outcome's
 * message.
 */
#include "world/prop_list_file.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/content/content_error.h"
#include "engine/content/content_json.h"
#include "engine/content/content_library.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/reflect/type_info.h"
#include "world/unfreeze_manager.h"

namespace sky::world {
namespace {

// Keeps the file's key order, so a rewrite changes only the lists.
using Json = nlohmann::ordered_json;

// Carries a finished message for the user; populate_prop_lists catches it and copies the text out
// unchanged.
struct Failure {
    std::string text;
};

// A scratch folder for the engine the tool loads with (its store and log), gone afterwards.
struct ScratchDir {
    std::filesystem::path path;
    ScratchDir() {
        // The process id separates concurrent runs, and this counter separates folders made within
        // one run.
        static int serial = 0;
        path = std::filesystem::temp_directory_path() /
               ("skyhaul-prop-list-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::create_directories(path);
    }
    ~ScratchDir() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// The loader's own rule for "/Top/Child": the first top of that name through which the rest
// of the path resolves.
GameObject* resolve_from_tops(const std::vector<std::unique_ptr<GameObject>>& tops, const std::string& path) {
    // Drops the leading slash, then splits once: "/Town/Shed/Crate" gives top "Town" and below
    // "Shed/Crate".
    std::string rest = path.substr(1);
    std::size_t slash = rest.find('/');
    std::string top = rest.substr(0, slash);
    std::string below = slash == std::string::npos ? "" : rest.substr(slash + 1);
    for (const auto& t : tops) {
        // Tops may share a name, so the search goes on when the rest of the path does not resolve
        // under this one.
        if (t->name() != top) continue;
        if (GameObject* f = below.empty() ? t.get() : t->find_child(below)) return f;
    }
    return nullptr;
}

// Keeps a reference to the tops, which must outlive it, and adds up its counts over all visits.
class Writer {
public:
    Writer(const std::vector<std::unique_ptr<GameObject>>& tops, std::string label)
        : tops_(tops), label_(std::move(label)) {}

    // Walks a JSON object and the object built from it side by side. A template instance's own
    // components and children come first, then those the JSON adds.
    void visit(Json& node, GameObject& o) {
        std::size_t listed_components = node.contains("components") ? node["components"].size() : 0;
        // With 5 live components and 2 listed in the JSON, the first 3 came from the template, so
        // live index 3 matches JSON entry 0.
        std::size_t from_template = o.components().size() - listed_components;
        for (std::size_t k = 0; k < o.components().size(); ++k) {
            auto* manager = dynamic_cast<UnfreezeManager*>(o.components()[k].get());
            if (!manager) continue;
            Json list = run(*manager);
            if (k >= from_template) {
                Json& comp = node["components"][k - from_template];
                if (!comp.contains("fields")) comp["fields"] = Json::object();
                comp["fields"]["UnfreezeRigidbodies"] = std::move(list);
            } else {
                // A template's component has no entry of its own in this node, so its list goes in
                // as an override under "set"; the [] operator creates missing levels.
                node["set"]["UnfreezeManager"]["UnfreezeRigidbodies"] = std::move(list);
            }
        }
        if (!node.contains("children")) return;
        Json& children = node["children"];
        // The same alignment from the end: 4 live children and 1 listed start at index 3.
        std::size_t first = o.child_count() - children.size();
        for (std::size_t i = 0; i < children.size(); ++i)
            visit(children[i], *o.child(first + i));
    }

    int managers() const { return managers_; }
    int listed() const { return listed_; }

private:
    Json run(UnfreezeManager& manager) {
        ++managers_;
        // By name, as any content tool would run a menu action.
        if (!call_method(manager, "PopulateList")) throw Failure{"UnfreezeManager has no PopulateList"};
        Json list = Json::array();
        for (const auto& ref : manager.UnfreezeRigidbodies) {
            UnfreezeOnCollision* prop = ref.get();
            GameObject& o = prop->game_object();
            std::string path = o.path();
            // Only the path is saved, so it must lead back to this very object; otherwise a later
            // load would pick up a different prop.
            if (resolve_from_tops(tops_, path) != &o)
                throw Failure{label_ + ": the prop " + path +
                              " cannot be named by its path: another object on the way has the same name"};
            // A path names an object, not a component, so a second component of this type could
            // not be told apart.
            if (o.get_component<UnfreezeOnCollision>() != prop)
                throw Failure{label_ + ": the prop " + path + " carries more than one UnfreezeOnCollision"};
            list.push_back(path);
            ++listed_;
        }
        return list;
    }

    const std::vector<std::unique_ptr<GameObject>>& tops_;
    std::string label_;
    int managers_ = 0;
    int listed_ = 0;
};

Json read(const std::filesystem::path& file) {
    try {
        return read_content_json_ordered(file, file.string());
    } catch (const ContentError& e) {
        // A problem with the file as a whole is reported as it stands; any other gets its place
        // and is called a JSON error.
        throw Failure{e.file() + ": " + (e.place() == "file" ? e.problem() : e.place() + ": not JSON: " + e.problem())};
    }
}

// Content errors name the scratch scene; point them at the real file and its own JSON paths.
std::string retarget(const ContentError& e, const std::string& label, bool fragment) {
    std::string place = e.place();
    // A fragment has no "objects" key of its own, so the 9 characters of "$.objects" shrink to
    // "$": "$.objects[2].name" becomes "$[2].name".
    if (fragment && place.rfind("$.objects", 0) == 0) place = "$" + place.substr(9);
    return label + ": " + place + ": " + e.problem();
}

}  // namespace

PropListOutcome populate_prop_lists(const PropListRequest& request) {
    PropListOutcome out;
    const std::string label = request.file.string();
    try {
        Json doc = read(request.file);
        bool fragment = doc.is_array();
        if (!fragment && !(doc.is_object() && doc.contains("objects") && doc["objects"].is_array()))
            throw Failure{label + ": expected a scene ({\"objects\": [...]}) or a fragment (a list of objects)"};
        // A reference, so the writer's edits land in doc, while the scratch scene below gets a
        // copy.
        Json& objects = fragment ? doc : doc["objects"];

        Json load = Json::object();
        load["layers"] = Json::object();
        if (!fragment && doc.contains("layers")) load["layers"] = doc["layers"];
        // Added after the file's own layers, so the request wins where both define the same
        // number.
        for (const auto& [index, name] : request.layers) load["layers"][std::to_string(index)] = name;
        load["objects"] = objects;

        // Declaration order matters: locals are destroyed in reverse, so the objects go first,
        // then the engine, then the folder it uses.
        ScratchDir scratch;
        std::filesystem::path scene = scratch.path / "scene.json";
        {
            std::ofstream f(scene, std::ios::binary);
            f << load.dump();
            if (!f) throw Failure{"cannot write the scratch scene " + scene.string()};
        }
        Engine engine(EngineConfig{.data_root = scratch.path, .asset_root = request.asset_root, .write_log_file = false});
        std::vector<std::unique_ptr<GameObject>> tops;
        try {
            tops = engine.content().load_scene(scene);
        } catch (const ContentError& e) {
            throw Failure{retarget(e, label, fragment)};
        }

        Writer writer(tops, label);
        // Pairs each JSON object with the top built from it, by position.
        for (std::size_t i = 0; i < objects.size(); ++i) writer.visit(objects[i], *tops[i]);
        out.managers = writer.managers();
        out.props_listed = writer.listed();
        if (out.managers == 0) throw Failure{label + ": no UnfreezeManager in the file; nothing written"};

        // Opening with trunc empties the file, so it waits until the load and the path checks have
        // succeeded.
        std::ofstream f(request.file, std::ios::binary | std::ios::trunc);
        f << doc.dump(1) << '\n';
        if (!f) throw Failure{label + ": cannot be written"};
        out.ok = true;
        out.message = label + ": " + std::to_string(out.props_listed) + " props listed by " +
                      std::to_string(out.managers) + (out.managers == 1 ? " manager" : " managers");
    } catch (const Failure& f) {
        // The counts may already be filled in at this point, so callers should go by ok.
        out.ok = false;
        out.message = f.text;
    }
    return out;
}

}  // namespace sky::world
