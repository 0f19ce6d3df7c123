/*
 * Looks up component types, their fields and their methods by name, and calls methods through that
 * lookup. TypeRegistry owns the TypeInfo records, and its searches run from the front, so the
 * earliest entry wins a tie. call_method goes from the target's own TypeInfo to a MethodInfo that
 * matches both name and argument kind, then runs its stored function. arg_kind_of turns an
 * argument into that kind, while arg_kind_name and FieldType::describe put kinds into words for
 * messages.
 */
#include "engine/reflect/type_info.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace sky {

// The pointer points into the fields vector, so adding or removing fields can leave it dangling.
const FieldInfo* TypeInfo::field(std::string_view field_name) const {
    for (const auto& f : fields)
        if (f.name == field_name) return &f;
    return nullptr;
}

// With several overloads this returns the first in list order, whatever argument it takes.
const MethodInfo* TypeInfo::method(std::string_view method_name) const {
    for (const auto& m : methods)
        if (m.name == method_name) return &m;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view method_name, ArgKind arg) const {
    for (const auto& m : methods)
        if (m.name == method_name && m.arg == arg) return &m;
    return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    // Built on the first call, so code that runs during static initialisation can already register
    // types.
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_) out.push_back(t.get());
    return out;
}

// A duplicate name is logged but still stored: find keeps returning the earlier type, while all
// lists both.
const TypeInfo& TypeRegistry::add(std::unique_ptr<TypeInfo> info) {
    // Content names types by name, so a second type under the same name would be unreachable.
    if (find(info->name)) Log::error("two component types are registered as " + info->name);
    // Each record sits behind its own unique_ptr, so references handed out earlier survive when
    // the vector grows.
    types_.push_back(std::move(info));
    return *types_.back();
}

bool call_method(Component& target, std::string_view method, const MethodArg& arg) {
    // The kind must match exactly: an int argument does not reach an overload that takes a float.
    const MethodInfo* m = target.type().method(method, arg_kind_of(arg));
    if (!m) {
        Log::error("no method " + target.type().name + "." + std::string(method) + " taking " +
                   arg_kind_name(arg_kind_of(arg)) + " on '" + target.game_object().name() + "'");
        return false;
    }
    m->call(target, arg);
    return true;
}

ArgKind arg_kind_of(const MethodArg& arg) {
    // The cases follow the order of MethodArg's alternatives, so reordering those means changing
    // these numbers too. Index 0 falls to None.
    switch (arg.index()) {
        case 1: return ArgKind::Int;
        case 2: return ArgKind::Float;
        case 3: return ArgKind::Bool;
        case 4: return ArgKind::String;
        default: return ArgKind::None;
    }
}

const char* arg_kind_name(ArgKind kind) {
    switch (kind) {
        case ArgKind::Int: return "an int";
        case ArgKind::Float: return "a float";
        case ArgKind::Bool: return "a bool";
        case ArgKind::String: return "a string";
        default: return "no argument";
    }
}

std::string FieldType::describe() const {
    switch (kind) {
        case FieldKind::Bool: return "a bool";
        case FieldKind::Int: return "an integer";
        case FieldKind::Float: return "a number";
        case FieldKind::String: return "a string";
        case FieldKind::Vec2: return "an array of 2 numbers";
        case FieldKind::Vec3: return "an array of 3 numbers";
        case FieldKind::Vec4: return "an array of 4 numbers";
        case FieldKind::Color: return "a colour (array of 3 or 4 numbers, or \"#rrggbb[aa]\")";
        case FieldKind::Quat: return "Euler angles (array of 3 numbers)";
        // Names Color and Depth give: one of "Color" "Depth" or an integer. Without names only the
        // integer form remains.
        case FieldKind::Enum: {
            std::string s = "one of";
            for (const auto& n : enum_names) s += " \"" + n + "\"";
            return enum_names.empty() ? "an integer" : s + " or an integer";
        }
        case FieldKind::ObjectRef: return "an object reference (path string, {\"template\": file} or null)";
        case FieldKind::ComponentRef: return "a reference to a " + ref_type_name + " (path string or null)";
        // Recurses into the element type, so an Array type must have its element set.
        case FieldKind::Array: return "an array of " + element->describe();
        case FieldKind::Struct: return "an object with fields";
        case FieldKind::Binding: return "a binding {\"target\", \"method\", \"arg\"}";
    }
    return "a value";
}

}  // namespace sky
