/*
 * Builds game objects from content JSON in two passes. The first, build_object, creates each
 * object or clones a template, applies its keys and components, and goes down into the children;
 * field values are only checked by name and queued. The second, set_fields, parses the queued
 * values and writes them, once set_tops has supplied the objects that paths start from. This split
 * lets a field refer to an object that appears later in the file. All errors go through fail,
 * which throws a ContentError with the file and the JSON place.
 */
#include "engine/content/scene_builder.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/content/content_error.h"
#include "engine/content/content_library.h"
#include "engine/core/clone.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/reflect/type_info.h"

namespace sky {
namespace {

using nlohmann::json;

// Wording for error messages. Signed and unsigned integers read the same, since the difference is
// only how nlohmann stores the literal.
std::string type_name_of(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a bool";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return "a value";
    }
}

// An integer literal that fits an int. A literal past the range is not one: it must not wrap
// around to a small value.
bool int_value(const json& j, int& out) {
    // Tested first because is_number_integer is also true for unsigned values, and reading a very
    // large one as int64 could wrap. 2147483647 passes and 2147483648 does not.
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (!j.is_number_integer()) return false;
    auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

// A JSON number as a finite float; false for one past float range, which a cast would turn into
// infinity (or undefined behaviour).
bool float_value(const json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // The range is checked on the double, before narrowing: 1e39 is a fine double but is refused
    // here.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

// Counts the object itself and all below it: a root with two children, one of which has a child,
// gives 4.
std::size_t tree_size(const GameObject& o) {
    std::size_t n = 1;
    for (std::size_t i = 0; i < o.child_count(); ++i) n += tree_size(*o.child(i));
    return n;
}

// Together with index_place this grows the place as the builder goes down, for example from
// "$.objects[2]" to "$.objects[2].components" and then "$.objects[2].components[0]".
std::string key_place(const std::string& place, const std::string& key) { return place + "." + key; }
std::string index_place(const std::string& place, std::size_t i) { return place + "[" + std::to_string(i) + "]"; }

}  // namespace

SceneBuilder::SceneBuilder(ContentLibrary& library, Engine& engine, std::string file_label)
    : library_(library), engine_(engine), file_(std::move(file_label)) {}

// Always throws. Callers rely on that: they use the checked value straight after, and some end on
// this call without returning anything.
void SceneBuilder::fail(const std::string& place, const std::string& problem) const {
    throw ContentError(file_, place, problem);
}

std::unique_ptr<GameObject> SceneBuilder::build_object(const json& j, const std::string& place, int depth) {
    if (!j.is_object()) fail(place, "expected an object, got " + type_name_of(j));
    // Checked before anything is created, so a deeply nested file stops here and not by exhausting
    // the stack.
    if (depth > max_object_depth)
        fail(place, "objects nested more than " + std::to_string(max_object_depth) + " levels deep");
    std::unique_ptr<GameObject> o;
    bool is_instance = j.contains("instance");
    if (is_instance) {
        const json& file = j["instance"];
        if (!file.is_string()) fail(key_place(place, "instance"), "expected a template file name, got " + type_name_of(file));
        // The file name is wrapped as {"template": name} so that instances and template references
        // share one loader and one error text.
        GameObject& root = template_root(json{{"template", file}}, key_place(place, "instance"));
        // The whole copy is counted before it is made, so a few lines that instance a large
        // template cannot pass the limit by cloning first.
        count_objects(tree_size(root), place);
        o = clone_tree(engine_, root);
    } else {
        // An instance may leave the name out and keep the one its template root has; a plain
        // object has nothing to fall back on.
        if (!j.contains("name")) fail(place, "expected a \"name\"");
        count_objects(1, place);
        // The empty name is a placeholder; apply_object_keys replaces it with the required one.
        o = engine_.create_detached("");
    }
    apply_object_keys(*o, j, place, is_instance, depth);
    return o;
}

void SceneBuilder::count_objects(std::size_t more, const std::string& place) {
    // The total runs over the whole life of the builder. A template being loaded has its own
    // builder and its own total, and its size is added here once for each copy.
    objects_ += more;
    if (objects_ > max_objects_per_file)
        fail(place, "more than " + std::to_string(max_objects_per_file) + " objects in one file, counting template copies");
}

// Applies the keys in a fixed order, whatever their order in the file. For an instance they adjust
// the cloned root, and a key that is absent leaves the template's value in place.
void SceneBuilder::apply_object_keys(GameObject& o, const json& j, const std::string& place, bool is_instance, int depth) {
    static const std::vector<std::string> keys = {"name", "tag",  "layer",      "active",   "position", "rotation",
                                                  "scale", "components", "children", "instance", "set"};
    // All keys are checked before the first one is applied, so a misspelt key is reported and not
    // silently ignored.
    for (const auto& [key, value] : j.items()) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            fail(key_place(place, key), "unknown key; expected one of name, tag, layer, active, position, rotation, "
                                        "scale, components, children, instance, set");
        if (key == "set" && !is_instance) fail(key_place(place, key), "\"set\" is only for template instances");
    }
    // The key must be present, which the callers below test first: indexing a const JSON object
    // with a missing key is not allowed. The shape is checked before the range so that each gets
    // its own message.
    auto vec3 = [&](const char* key) {
        const json& v = j[key];
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            fail(key_place(place, key), std::string("expected an array of 3 numbers, got ") + type_name_of(v));
        Vec3 out;
        if (!float_value(v[0], out.x) || !float_value(v[1], out.y) || !float_value(v[2], out.z))
            fail(key_place(place, key), "expected finite numbers");
        return out;
    };
    if (j.contains("name")) {
        if (!j["name"].is_string()) fail(key_place(place, "name"), "expected a string, got " + type_name_of(j["name"]));
        o.set_name(j["name"].get<std::string>());
    }
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) fail(key_place(place, "tag"), "expected a string, got " + type_name_of(j["tag"]));
        o.set_tag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
        const json& l = j["layer"];
        // -1 stands for no layer. A number that does not fit an int, a fraction or a value of
        // another type all end there and share the error below; 31 passes and 32 does not.
        int layer = -1;
        if (l.is_number_integer()) {
            if (!int_value(l, layer)) layer = -1;
        } else if (l.is_string()) layer = engine_.layers().index(l.get<std::string>());
        if (layer < 0 || layer >= Layers::count)
            fail(key_place(place, "layer"), "expected a layer name the scene defines or a number 0..31, got " + l.dump());
        o.set_layer(layer);
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) fail(key_place(place, "active"), "expected a bool, got " + type_name_of(j["active"]));
        o.set_active(j["active"].get<bool>());
    }
    if (j.contains("position")) o.transform().set_local_position(vec3("position"));
    if (j.contains("rotation")) o.transform().set_local_euler_angles(vec3("rotation"));
    if (j.contains("scale")) o.transform().set_local_scale(vec3("scale"));
    if (j.contains("components")) add_components(o, j["components"], key_place(place, "components"));
    // Reaches components on the instance's top object only, not on its children. It comes after
    // "components", so those the instance adds are already there, and its values are queued later,
    // so they win when both name the same field.
    if (j.contains("set")) {
        const json& set = j["set"];
        std::string set_place = key_place(place, "set");
        if (!set.is_object()) fail(set_place, "expected an object of component type → fields");
        for (const auto& [type_name, fields] : set.items()) {
            const TypeInfo* type = TypeRegistry::instance().find(type_name);
            // An unregistered type and a type the object does not carry give the same error.
            Component* target = type ? o.get_component(*type) : nullptr;
            if (!target) fail(key_place(set_place, type_name), "the template's top object has no " + type_name);
            queue_fields(*target, fields, key_place(set_place, type_name));
        }
    }
    if (j.contains("children")) {
        const json& children = j["children"];
        std::string children_place = key_place(place, "children");
        if (!children.is_array()) fail(children_place, "expected an array of objects, got " + type_name_of(children));
        for (std::size_t i = 0; i < children.size(); ++i) {
            // Each child passes through build_object, so it may itself be an instance, and it
            // counts towards the depth and object limits.
            std::unique_ptr<GameObject> child = build_object(children[i], index_place(children_place, i), depth + 1);
            // Linked directly, so the local position, rotation and scale stay as the file gives
            // them. The transform is marked dirty after the parent is set, because its place in
            // the world now depends on that parent.
            child->parent_ = &o;
            child->transform_.mark_dirty();
            // Appended, so the children listed for an instance follow those copied from its
            // template.
            o.children_.push_back(std::move(child));
        }
    }
}

// Adds the listed components in list order. Type and enabled state take effect at once, while
// fields wait for set_fields.
void SceneBuilder::add_components(GameObject& o, const json& list, const std::string& place) {
    if (!list.is_array()) fail(place, "expected an array of components, got " + type_name_of(list));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& cj = list[i];
        std::string cplace = index_place(place, i);
        if (!cj.is_object()) fail(cplace, "expected a component object, got " + type_name_of(cj));
        for (const auto& [key, value] : cj.items())
            if (key != "type" && key != "enabled" && key != "fields")
                fail(key_place(cplace, key), "unknown key; expected type, enabled or fields");
        if (!cj.contains("type") || !cj["type"].is_string()) fail(cplace, "expected a \"type\" string");
        std::string type_name = cj["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::instance().find(type_name);
        // A type can be registered without a create function; such a type cannot be added from a
        // file.
        if (!type || !type->create) fail(key_place(cplace, "type"), "unknown component type \"" + type_name + "\"");
        Component& c = o.add_component(*type);
        if (cj.contains("enabled")) {
            if (!cj["enabled"].is_boolean()) fail(key_place(cplace, "enabled"), "expected a bool");
            c.set_enabled(cj["enabled"].get<bool>());
        }
        if (cj.contains("fields")) queue_fields(c, cj["fields"], key_place(cplace, "fields"));
    }
}

// Checks the field names now and leaves the values for later, so an unknown field is reported
// before any field in the file is set.
void SceneBuilder::queue_fields(Component& c, const json& fields, const std::string& place) {
    if (!fields.is_object()) fail(place, "expected an object of field values, got " + type_name_of(fields));
    // nlohmann's default object type is sorted by key, so the fields of a component are queued by
    // name and not in the order they were written. A field must not depend on being set after
    // another one.
    for (const auto& [name, value] : fields.items()) {
        const FieldInfo* f = c.type().field(name);
        if (!f) {
            std::string known;
            for (const auto& k : c.type().fields) known += (known.empty() ? "" : ", ") + k.name;
            fail(key_place(place, name), "unknown field of " + c.type().name + "; expected one of: " +
                                             (known.empty() ? "(none)" : known));
        }
        // Holds pointers to the component, the field description and the JSON value. The document
        // and the objects must therefore outlive set_fields.
        pending_.push_back({&c, f, &value, key_place(place, name)});
    }
}

// Call once all objects are built and set_tops has run. Parsing may load further templates, but
// each of those uses its own builder, so pending_ does not change during the loop.
void SceneBuilder::set_fields() {
    for (const PendingField& p : pending_) {
        // The value is parsed in full before the setter runs, so a bad element deep in an array
        // leaves that field untouched. The component's object is the starting point for relative
        // paths.
        FieldValue v = parse(p.field->type, *p.value, p.place, p.component->game_object());
        p.field->set(*p.component, v);
    }
    pending_.clear();
}

// Expects j to hold a "template" key, which the callers have made sure of. Returns the shared,
// cached root and not a copy.
GameObject& SceneBuilder::template_root(const json& j, const std::string& place) {
    const json& file = j["template"];
    if (!file.is_string()) fail(place, "expected {\"template\": \"file.json\"}");
    try {
        return library_.load_template(file.get<std::string>());
    } catch (const ContentError& e) {
        // Name both places: where the template was asked for, and what is wrong inside it.
        fail(place, "template \"" + file.get<std::string>() + "\" failed to load: " + e.what());
    }
}

// Finds the object a path names or fails; it does not return null. Absolute paths start from the
// tops of the file being built, so a path inside an instance's "set" refers to the file with the
// instance, not to the template.
GameObject* SceneBuilder::resolve_path(const std::string& path, GameObject& owner, const std::string& place) {
    // "Top/Child" by names from the file's top objects; several tops may share a name.
    auto from_tops = [&](const std::string& rest) -> GameObject* {
        // "Top/Child/Leaf" splits into "Top" and "Child/Leaf"; without a slash the whole text is
        // the top's name.
        std::size_t slash = rest.find('/');
        std::string top = rest.substr(0, slash);
        std::string below = slash == std::string::npos ? "" : rest.substr(slash + 1);
        for (GameObject* t : tops_) {
            if (t->name() != top) continue;
            // A top with the right name but without the child is passed over, so with two tops
            // called "Wall" the path "/Wall/Door" finds the one that has a Door. A bare "/Wall"
            // gives the first.
            if (GameObject* f = below.empty() ? t : t->find_child(below)) return f;
        }
        return nullptr;
    };
    GameObject* found = nullptr;
    if (!path.empty() && path.front() == '/') {
        found = from_tops(path.substr(1));
    } else if (path == "." || path.rfind("./", 0) == 0 || path.rfind("..", 0) == 0) {
        GameObject* at = &owner;
        bool among_tops = false;  // gone up from a top object: its siblings are the other tops
        std::string rest = path;
        // Takes leading "./" and "../" steps off one at a time and leaves the names for
        // find_child. From an object under Heli, "../Gun" moves to Heli and leaves "Gun".
        while (at && !rest.empty()) {
            if (rest == "." || rest == "./") rest.clear();
            else if (rest.rfind("./", 0) == 0) rest = rest.substr(2);
            else if (rest == ".." || rest.rfind("../", 0) == 0) {
                // Above the tops there is nothing further to climb to, so a second step up from a
                // top object makes the path fail.
                if (among_tops) at = nullptr;
                else if (at->parent()) at = at->parent();
                else among_tops = true;
                // Both ".." and "../" leave nothing to follow, while "../Gun" leaves "Gun".
                rest = rest.size() > 3 ? rest.substr(3) : "";
            } else break;
        }
        // From a top object, "../Crate/Lid" looks for "Crate/Lid" among the tops. A lone ".." from
        // there names no object, so it fails.
        if (at && among_tops) found = rest.empty() ? nullptr : from_tops(rest);
        else if (at) found = rest.empty() ? at : at->find_child(rest);
    } else {
        fail(place, "expected a path starting with \"/\", \"./\" or \"../\", got \"" + path + "\"");
    }
    if (!found) fail(place, "reference \"" + path + "\" resolves to no object");
    return found;
}

// The literal decides the kind: 3 is an int, 3.0 a float, and null the same as no argument. The
// kind matters, because the method is later looked up by it.
MethodArg SceneBuilder::parse_arg(const json& j, const std::string& place) {
    if (j.is_null()) return {};
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) {
        int v = 0;
        if (!int_value(j, v)) fail(place, "expected a 32-bit integer, got " + j.dump());
        return v;
    }
    if (j.is_number_float()) {
        float f = 0;
        if (!float_value(j, f)) fail(place, "expected a finite number, got " + j.dump());
        return f;
    }
    if (j.is_string()) return j.get<std::string>();
    fail(place, "expected no argument or one int, float, bool or string, got " + type_name_of(j));
}

// Turns one JSON value into the kind the field declares, calling itself for array elements and
// struct members. owner is the object that relative paths start from and is passed down unchanged.
FieldValue SceneBuilder::parse(const FieldType& type, const json& j, const std::string& place, GameObject& owner) {
    auto expect = [&](bool ok) {
        if (!ok) fail(place, "expected " + type.describe() + ", got " + type_name_of(j));
    };
    // Reads an array of exactly n numbers; both a wrong length and a non-number give the type
    // error for the whole field.
    auto numbers = [&](std::size_t n) {
        expect(j.is_array() && j.size() == n);
        std::vector<float> out;
        for (const auto& x : j) {
            expect(x.is_number());
            float f = 0;
            if (!float_value(x, f)) fail(place, "expected finite numbers");
            out.push_back(f);
        }
        return out;
    };
    switch (type.kind) {
        case FieldKind::Bool: expect(j.is_boolean()); return {j.get<bool>()};
        case FieldKind::Int: {
            expect(j.is_number_integer());
            int v = 0;
            if (!int_value(j, v)) fail(place, "expected a 32-bit integer, got " + j.dump());
            return {v};
        }
        case FieldKind::Float: {
            expect(j.is_number());
            float f = 0;
            if (!float_value(j, f)) fail(place, "expected a finite number, got " + j.dump());
            return {f};
        }
        case FieldKind::String: expect(j.is_string()); return {j.get<std::string>()};
        case FieldKind::Vec2: { auto n = numbers(2); return {Vec2(n[0], n[1])}; }
        case FieldKind::Vec3: { auto n = numbers(3); return {Vec3(n[0], n[1], n[2])}; }
        case FieldKind::Vec4: { auto n = numbers(4); return {Vec4(n[0], n[1], n[2], n[3])}; }
        // A rotation is written as three Euler angles, not as four quaternion parts.
        case FieldKind::Quat: { auto n = numbers(3); return {quat_from_euler(Vec3(n[0], n[1], n[2]))}; }
        case FieldKind::Color: {
            if (j.is_string()) {
                std::string s = j.get<std::string>();
                // Length and digits are checked first because std::stoi would throw its own
                // exception on bad text, or stop early and accept part of it.
                bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                          s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
                expect(ok);
                // Two hex digits map to 0..1: "#FF8000" gives 1, 128 / 255 (about 0.502) and 0,
                // with alpha 1 because the last pair is missing.
                auto byte = [&](std::size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
                return {Color{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f}};
            }
            // Array colours are taken as they are, without scaling or clamping, so a channel may
            // be above 1.
            expect(j.is_array() && (j.size() == 3 || j.size() == 4));
            auto n = numbers(j.size());
            return {Color{n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f}};
        }
        case FieldKind::Enum: {
            if (j.is_number_integer()) {
                int v = 0;
                if (!int_value(j, v)) fail(place, "expected a 32-bit integer, got " + j.dump());
                // With names, a number stands for one of them.
                int n = static_cast<int>(type.enum_names.size());
                // With three names, 0 to 2 pass and 3 fails. An enum without names accepts any
                // int.
                if (n > 0 && (v < 0 || v >= n))
                    fail(place, "expected " + type.describe() + " from 0 to " + std::to_string(n - 1) + ", got " + j.dump());
                return {v};
            }
            expect(j.is_string());
            auto name = j.get<std::string>();
            // A name must match exactly, including case, and its position in the list becomes the
            // value.
            for (std::size_t i = 0; i < type.enum_names.size(); ++i)
                if (type.enum_names[i] == name) return {static_cast<int>(i)};
            // Throws, so the return after it is never reached.
            expect(false);
            return {};
        }
        case FieldKind::ObjectRef: {
            // The cast gives the null its type, so the field value holds an empty object reference
            // and not some other kind.
            if (j.is_null()) return {static_cast<GameObject*>(nullptr)};
            // Refers to the template's own root, shared by all who name it; nothing is cloned.
            if (j.is_object() && j.contains("template") && j.size() == 1) return {&template_root(j, place)};
            expect(j.is_string());
            return {resolve_path(j.get<std::string>(), owner, place)};
        }
        case FieldKind::ComponentRef: {
            if (j.is_null()) return {static_cast<Component*>(nullptr)};
            GameObject* target = nullptr;
            if (j.is_object() && j.contains("template") && j.size() == 1) target = &template_root(j, place);
            else {
                expect(j.is_string());
                target = resolve_path(j.get<std::string>(), owner, place);
            }
            // Takes the first component on the target that the field accepts and does not look at
            // its children. A field type without an accepts test matches nothing and ends in the
            // error.
            for (const auto& c : target->components())
                if (type.accepts && type.accepts(c.get())) return {c.get()};
            fail(place, "\"" + target->path() + "\" has no " + type.ref_type_name);
        }
        case FieldKind::Array: {
            expect(j.is_array());
            FieldList list;
            // Each element carries its own index in the place, so an error points at "[2]" and not
            // at the whole array. An empty array gives an empty list.
            for (std::size_t i = 0; i < j.size(); ++i) list.push_back(parse(*type.element, j[i], index_place(place, i), owner));
            return {std::move(list)};
        }
        case FieldKind::Struct: {
            expect(j.is_object());
            // Holds just the members the file mentions; one that is left out is absent from the
            // record and raises no error here.
            FieldRecord rec;
            for (const auto& item : j.items()) {
                // Named, not a structured binding: clang 14 cannot capture one in the lambda below.
                const std::string& key = item.key();
                const json& value = item.value();
                auto m = std::find_if(type.members.begin(), type.members.end(), [&](const StructMember& s) { return s.name == key; });
                if (m == type.members.end()) {
                    std::string known;
                    for (const auto& s : type.members) known += (known.empty() ? "" : ", ") + s.name;
                    fail(key_place(place, key), "unknown member; expected one of: " + known);
                }
                rec.emplace_back(key, parse(*m->type, value, key_place(place, key), owner));
            }
            return {std::move(rec)};
        }
        case FieldKind::Binding: {
            expect(j.is_object());
            for (const auto& [key, value] : j.items())
                if (key != "target" && key != "component" && key != "method" && key != "arg")
                    fail(key_place(place, key), "unknown key; expected target, component, method or arg");
            if (!j.contains("target") || !j["target"].is_string()) fail(place, "expected a \"target\" path");
            if (!j.contains("method") || !j["method"].is_string()) fail(place, "expected a \"method\" name");
            // The target is found before the method is looked up, so a wrong path is reported as
            // such and not as a missing method.
            GameObject* target = resolve_path(j["target"].get<std::string>(), owner, key_place(place, "target"));
            std::string method = j["method"].get<std::string>();
            // Without "arg" the argument stays empty, and the method is looked up as one that
            // takes none.
            MethodArg arg = j.contains("arg") ? parse_arg(j["arg"], key_place(place, "arg")) : MethodArg{};
            if (j.contains("component") && !j["component"].is_string())
                fail(key_place(place, "component"), "expected a component type name, got " + type_name_of(j["component"]));
            // Without "component", wanted stays empty and the loop tries each component of the
            // target in turn.
            std::string wanted = j.contains("component") ? j["component"].get<std::string>() : "";
            for (const auto& c : target->components()) {
                if (!wanted.empty() && c->type().name != wanted) continue;
                ArgKind kind = arg_kind_of(arg);
                // The name and the argument kind must both match. The first component that fits
                // wins.
                if (c->type().method(method, kind)) return {BindingValue{c.get(), method, arg}};
                // An integer literal also fits a float parameter.
                if (kind == ArgKind::Int && c->type().method(method, ArgKind::Float))
                    return {BindingValue{c.get(), method, MethodArg{static_cast<float>(std::get<int>(arg))}}};
            }
            fail(place, "\"" + target->path() + "\" has no " + (wanted.empty() ? "component" : wanted) +
                            " with a method " + method + " taking " + arg_kind_name(arg_kind_of(arg)));
        }
    }
    // Reached for a kind that no case above handles.
    fail(place, "unsupported field type");
}

}  // namespace sky
