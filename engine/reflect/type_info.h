#pragma once
// One registry per component type: its declared fields (for loading, copying and inspection)
// and its methods callable by name (scheduled calls, UI bindings, input scripts).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/field_value.h"

namespace sky {

class Component;

struct FieldInfo {
    std::string name;
    FieldType type;
    std::function<FieldValue(const Component&)> get;
    std::function<void(Component&, const FieldValue&)> set;
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const MethodArg&)> call;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // Which per-step hooks the type overrides: the scene calls only those, so a scene full of
    // props that never update costs nothing per frame.
    bool has_fixed_update = true;
    bool has_update = true;
    bool has_late_update = true;

    const FieldInfo* field(std::string_view field_name) const;
    // The method of that name; with several overloads, the one taking this argument kind.
    const MethodInfo* method(std::string_view method_name) const;
    const MethodInfo* method(std::string_view method_name, ArgKind arg) const;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();
    const TypeInfo* find(std::string_view name) const;
    std::vector<const TypeInfo*> all() const;
    const TypeInfo& add(std::unique_ptr<TypeInfo> info);

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

// Calls a method by name with an argument; false (and one log line) when there is no such
// method or the argument does not fit.
bool call_method(Component& target, std::string_view method, const MethodArg& arg = {});

}  // namespace sky
