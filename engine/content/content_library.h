#pragma once
// Scenes and templates as JSON files under the asset folder.
//
// Scene file:    {"layers": {"8": "SmallProps", "9": "Missile"},
//                 "ignore_layer_collisions": [["Missile", "Missile"], ["SmallProps", 2]],
//                 "objects": [OBJECT, ...]}
//                "layers" names layers 8..31 (names stay until a scene renames them).
//                "ignore_layer_collisions" lists the pairs of layers (names or numbers 0..31)
//                whose colliders pass through each other (PhysicsWorld::set_layer_collisions);
//                every other pair collides. A scene with the key replaces the whole table when
//                it loads; one without leaves the table as it was.
// Template file: {"template": OBJECT}
// OBJECT:        {"name": "Heli", "tag": "Player", "layer": "Default" or 0, "active": true,
//                 "position": [x, y, z], "rotation": [pitch, yaw, roll], "scale": [x, y, z],
//                 "components": [{"type": "Spinner", "enabled": true, "fields": {...}}],
//                 "children": [OBJECT, ...]}
//                or a copy of a template, placed and adjusted:
//                {"instance": "templates/marker.json", "name": "3", "position": [...],
//                 "set": {"Spinner": {"speed": 10}}, "components": [...], "children": [...]}
// References in fields: "/Top/Child" from the top of the file, "./Child" or "../Sibling" from
// the object carrying the component, {"template": "templates/x.json"} for a template, null.
// Bindings: {"target": "/GameController", "component": "canvas_handler", "method": "Play",
//            "arg": 3}.
// Loading is strict: anything unknown, of the wrong type or unresolved stops the load.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_error.h"

namespace sky {

class Engine;
class GameObject;

class ContentLibrary {
public:
    ContentLibrary(Engine& engine, std::filesystem::path asset_root);
    ~ContentLibrary();

    const std::filesystem::path& asset_root() const { return asset_root_; }
    // A scene path as given on the command line: absolute, relative to the working folder when
    // it exists there, otherwise relative to the asset folder.
    std::filesystem::path resolve(const std::filesystem::path& file) const;
    // A path written inside content: absolute or relative to the asset folder only, so a file
    // in whatever folder the game was started from can never stand in for a template.
    std::filesystem::path resolve_asset(const std::filesystem::path& file) const;

    // The top objects of a scene, built and with every field set, held outside the scene.
    // Throws ContentError.
    std::vector<std::unique_ptr<GameObject>> load_scene(const std::filesystem::path& file);
    // The root of a template, loaded once and kept. Throws ContentError.
    GameObject& load_template(const std::filesystem::path& file);

private:
    friend class SceneBuilder;
    Engine& engine_;
    std::filesystem::path asset_root_;
    std::map<std::string, std::unique_ptr<GameObject>> templates_;
    std::vector<std::string> loading_;  // template files being loaded, to catch cycles
};

}  // namespace sky
