/*
 * Loads scene and template files into trees of game objects that are not yet in the running scene.
 * Both loads read the JSON, check its top level, and drive a SceneBuilder in the same order: build
 * the objects, name the top ones, then set the fields. The document has to live until the fields
 * are set, because the builder keeps pointers into it. A scene load also changes the engine's
 * layer names and collision table, while templates are cached by path and guarded against cycles.
 */
#include "engine/content/content_library.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/content/content_json.h"
#include "engine/content/scene_builder.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/physics/layer_collision_matrix.h"
#include "engine/physics/physics_world.h"

namespace sky {
namespace {

using nlohmann::json;

// A layer as content writes it: a name the layer table knows, or a number 0..31; -1 otherwise.
int layer_of(const json& j, const Layers& layers) {
    if (j.is_string()) return layers.index(j.get<std::string>());
    // nlohmann stores a non-negative integer literal as unsigned, so -1 and 3.0 both fall through
    // to the -1 result.
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        return v < static_cast<std::uint64_t>(Layers::count) ? static_cast<int>(v) : -1;
    }
    return -1;
}

// [["Missile", "Missile"], ...]: the pairs of layers that do not collide; every other pair does.
LayerCollisionMatrix read_ignored_layers(const json& list, const Layers& layers, const SceneBuilder& builder) {
    const std::string place = "$.ignore_layer_collisions";
    if (!list.is_array()) builder.fail(place, "expected an array of layer pairs, such as [[\"Missile\", \"Missile\"]]");
    LayerCollisionMatrix matrix;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& pair = list[i];
        const std::string at = place + "[" + std::to_string(i) + "]";
        if (!pair.is_array() || pair.size() != 2) builder.fail(at, "expected a pair of two layers, got " + pair.dump());
        int ends[2] = {-1, -1};
        for (std::size_t k = 0; k < 2; ++k) {
            // Names are looked up in the table as it stands, so the scene's own layer names must
            // be set before this runs.
            ends[k] = layer_of(pair[k], layers);
            if (ends[k] < 0)
                builder.fail(at + "[" + std::to_string(k) + "]",
                             "expected a layer name the scene defines or a number 0..31, got " + pair[k].dump());
        }
        matrix.set_collides(ends[0], ends[1], false);
    }
    return matrix;
}

}  // namespace

ContentLibrary::ContentLibrary(Engine& engine, std::filesystem::path asset_root)
    : engine_(engine), asset_root_(std::move(asset_root)) {}

// Defined here because destroying the template map needs the full GameObject type, which the
// header only declares.
ContentLibrary::~ContentLibrary() = default;

std::filesystem::path ContentLibrary::resolve(const std::filesystem::path& file) const {
    if (file.is_absolute()) return file;
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as absent instead of throwing,
    // and the asset folder is used.
    if (std::filesystem::exists(file, ec)) return file;
    return asset_root_ / file;
}

std::filesystem::path ContentLibrary::resolve_asset(const std::filesystem::path& file) const {
    return file.is_absolute() ? file : asset_root_ / file;
}

std::vector<std::unique_ptr<GameObject>> ContentLibrary::load_scene(const std::filesystem::path& file) {
    std::string label = file.string();
    // Errors carry the path as the caller gave it, not the resolved one.
    json doc = read_content_json(resolve(file), label);
    SceneBuilder builder(*this, engine_, label);
    if (!doc.is_object()) builder.fail("$", "expected an object with \"objects\"");
    for (const auto& [key, value] : doc.items())
        if (key != "layers" && key != "ignore_layer_collisions" && key != "objects")
            builder.fail("$." + key, "unknown key; expected layers, ignore_layer_collisions or objects");
    // The scene's layer names are in force while its objects are built; a failed load puts back
    // the names of the scene still running.
    Layers layers_before = engine_.layers();
    try {
        if (doc.contains("layers")) {
            const json& layers = doc["layers"];
            if (!layers.is_object()) builder.fail("$.layers", "expected an object of layer number → name");
            for (const auto& [number, name] : layers.items()) {
                int index = -1;
                auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), index);
                // The whole key must be a number: "12" passes, while "12a" stops at the letter and
                // becomes -1, which the range check refuses. Layers 0 to 7 cannot be renamed from
                // a file.
                if (ec != std::errc() || end != number.data() + number.size()) index = -1;
                if (index < 8 || index >= Layers::count || !name.is_string())
                    builder.fail("$.layers." + number, "expected a layer number 8..31 with a name string");
                engine_.layers().set_name(index, name.get<std::string>());
            }
        }
        // Read early so that bad pairs stop the load before anything is built, but held back until
        // the objects and their fields have succeeded.
        std::optional<LayerCollisionMatrix> collisions;
        if (doc.contains("ignore_layer_collisions"))
            collisions = read_ignored_layers(doc["ignore_layer_collisions"], engine_.layers(), builder);
        if (!doc.contains("objects") || !doc["objects"].is_array()) builder.fail("$", "expected an \"objects\" array");
        const json& objects = doc["objects"];
        std::vector<std::unique_ptr<GameObject>> roots;
        std::vector<GameObject*> tops;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            roots.push_back(builder.build_object(objects[i], "$.objects[" + std::to_string(i) + "]"));
            // The pointer is to the object itself, so it stays good when roots grows and moves its
            // owners.
            tops.push_back(roots.back().get());
        }
        // Paths in fields are looked up from the tops, and may name objects later in the file, so
        // this has to wait until all objects exist and come before set_fields.
        builder.set_tops(tops);
        builder.set_fields();
        // Only a scene that loads changes which layers collide.
        if (collisions) physics_world(engine_).set_layer_collisions(*collisions);
        return roots;
    } catch (...) {
        engine_.layers() = layers_before;
        throw;
    }
}

GameObject& ContentLibrary::load_template(const std::filesystem::path& file) {
    // Normalised so that "templates/x.json" and "templates/./x.json" share one cached template.
    std::string key = file.lexically_normal().generic_string();
    if (auto it = templates_.find(key); it != templates_.end()) return *it->second;
    // A template enters the cache only when finished, so one still loading is found here instead.
    // If a.json uses b.json and b.json uses a.json, the second request for a.json fails and names
    // b.json.
    if (std::find(loading_.begin(), loading_.end(), key) != loading_.end())
        throw ContentError(key, "$", "template refers to itself through " + loading_.back());
    std::filesystem::path path = resolve_asset(file);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) throw ContentError(key, "file", "template file not found at " + path.string());
    loading_.push_back(key);
    // Pops on a throw as well; a name left behind would make the next attempt at that template
    // look like a cycle.
    struct PopOnExit {
        std::vector<std::string>& v;
        ~PopOnExit() { v.pop_back(); }
    } pop{loading_};

    json doc = read_content_json(path, key);
    SceneBuilder builder(*this, engine_, key);
    if (!doc.is_object() || !doc.contains("template") || doc.size() != 1)
        builder.fail("$", "expected an object with one key, \"template\"");
    std::unique_ptr<GameObject> root = builder.build_object(doc["template"], "$.template");
    builder.set_tops({root.get()});
    builder.set_fields();
    GameObject& ref = *root;
    // Stored only after its fields are set, so a failed load leaves no half-built template in the
    // cache. Moving the owner does not move the object, and ref stays valid.
    templates_[key] = std::move(root);
    return ref;
}

}  // namespace sky
