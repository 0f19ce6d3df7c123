#pragma once
// Builds object trees from parsed content JSON. Objects and components are made first; field
// values are set afterwards, once every object of the file exists, so references can point
// anywhere in the file.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/field_value.h"

namespace sky {

class Component;
class ContentLibrary;
class Engine;
class GameObject;
struct FieldInfo;

class SceneBuilder {
public:
    SceneBuilder(ContentLibrary& library, Engine& engine, std::string file_label);

    // Limits that keep hostile content from exhausting the stack or memory; the game's own
    // content stays far below both.
    static constexpr int max_object_depth = 64;
    static constexpr std::size_t max_objects_per_file = 250'000;  // the game's scene: about 3,500

    std::unique_ptr<GameObject> build_object(const nlohmann::json& j, const std::string& place, int depth = 0);
    // The file's top objects, which "/Name/..." paths start from.
    void set_tops(std::vector<GameObject*> tops) { tops_ = std::move(tops); }
    void set_fields();

    [[noreturn]] void fail(const std::string& place, const std::string& problem) const;

private:
    struct PendingField {
        Component* component;
        const FieldInfo* field;
        const nlohmann::json* value;
        std::string place;
    };

    void apply_object_keys(GameObject& o, const nlohmann::json& j, const std::string& place, bool is_instance, int depth);
    void count_objects(std::size_t more, const std::string& place);
    void add_components(GameObject& o, const nlohmann::json& list, const std::string& place);
    void queue_fields(Component& c, const nlohmann::json& fields, const std::string& place);
    FieldValue parse(const FieldType& type, const nlohmann::json& j, const std::string& place, GameObject& owner);
    GameObject* resolve_path(const std::string& path, GameObject& owner, const std::string& place);
    GameObject& template_root(const nlohmann::json& j, const std::string& place);
    MethodArg parse_arg(const nlohmann::json& j, const std::string& place);

    ContentLibrary& library_;
    Engine& engine_;
    std::string file_;
    std::vector<GameObject*> tops_;
    std::vector<PendingField> pending_;
    std::size_t objects_ = 0;
};

}  // namespace sky
