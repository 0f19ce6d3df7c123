/*
 * Converts engine values to JSON for reports. field_to_json picks a form by the type the value
 * holds and calls itself for lists and records, so nested values come out nested. Floats go
 * through tidy on the way, and object references shrink to a short summary, which keeps the output
 * from following the object graph.
 */
#include "app/inspect.h"

#include <cmath>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/reflect/type_info.h"

namespace sky::app {
namespace {

// Keeps reports readable and stable: 1e-4 precision, no "-0".
double tidy(float x) {
    // Infinities and NaN pass through unrounded; the JSON library writes them as null.
    if (!std::isfinite(x)) return x;
    double r = std::round(static_cast<double>(x) * 10000.0) / 10000.0;
    // For example 1.23456 gives 1.2346, while -0.00001 rounds to -0.0, which equals 0.0 and so
    // returns plain zero.
    return r == 0.0 ? 0.0 : r;
}

// The case numbers are positions in the MethodArg variant, so reordering its types means changing
// them here, or std::get throws. Other positions give null.
nlohmann::json arg_json(const MethodArg& arg) {
    switch (arg.index()) {
        case 1: return std::get<int>(arg);
        case 2: return tidy(std::get<float>(arg));
        case 3: return std::get<bool>(arg);
        case 4: return std::get<std::string>(arg);
        default: return nullptr;
    }
}

}  // namespace

nlohmann::json vec_json(const Vec3& v) { return {tidy(v.x), tidy(v.y), tidy(v.z)}; }

nlohmann::json object_summary(const GameObject* o) {
    if (!o) return nullptr;
    // Activity is taken in the hierarchy, so an object under an inactive parent reads as inactive.
    return {{"path", o->path()}, {"active", o->active_in_hierarchy()}, {"position", vec_json(o->transform().position())}};
}

nlohmann::json field_to_json(const FieldValue& value) {
    // The branch is chosen at compile time for each type. A type without a branch still compiles
    // and comes out as null, so a new field type needs its own branch. Rotations are written as
    // Euler angles, not as four components.
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
            else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, float>) return tidy(v);
            else if constexpr (std::is_same_v<T, Vec2>) return {tidy(v.x), tidy(v.y)};
            else if constexpr (std::is_same_v<T, Vec3>) return vec_json(v);
            else if constexpr (std::is_same_v<T, Vec4>) return {tidy(v.x), tidy(v.y), tidy(v.z), tidy(v.w)};
            else if constexpr (std::is_same_v<T, Color>) return {tidy(v.r), tidy(v.g), tidy(v.b), tidy(v.a)};
            else if constexpr (std::is_same_v<T, Quat>) return vec_json(quat_to_euler(v));
            else if constexpr (std::is_same_v<T, GameObject*>) return object_summary(v);
            else if constexpr (std::is_same_v<T, Component*>) {
                // Must come before the next line, which goes through the component to reach its
                // object.
                if (!v) return nullptr;
                nlohmann::json j = object_summary(&v->game_object());
                j["component"] = v->type().name;
                return j;
            } else if constexpr (std::is_same_v<T, FieldList>) {
                nlohmann::json arr = nlohmann::json::array();
                for (const auto& x : v) arr.push_back(field_to_json(x));
                return arr;
            } else if constexpr (std::is_same_v<T, FieldRecord>) {
                nlohmann::json obj = nlohmann::json::object();
                for (const auto& [k, x] : v) obj[k] = field_to_json(x);
                return obj;
            } else if constexpr (std::is_same_v<T, BindingValue>) {
                // A binding names its target by path alone; a null target keeps the key, with a
                // null value.
                return {{"target", v.target ? nlohmann::json(v.target->game_object().path()) : nlohmann::json(nullptr)},
                        {"method", v.method},
                        {"arg", arg_json(v.arg)}};
            } else {
                return nullptr;
            }
        },
        value.v);
}

}  // namespace sky::app
