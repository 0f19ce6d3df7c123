#pragma once
// The engine's neutral form of a declared field's value: what the content loader writes, what
// copying moves from one component to another, and what inspection reports.
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/math.h"

namespace sky {

class GameObject;
class Component;
struct FieldValue;
struct FieldMember;

// Argument of a method called by name: none, or one int, float, bool or string.
using MethodArg = std::variant<std::monostate, int, float, bool, std::string>;
enum class ArgKind { None, Int, Float, Bool, String };
ArgKind arg_kind_of(const MethodArg& arg);
const char* arg_kind_name(ArgKind kind);

using FieldList = std::vector<FieldValue>;
// A struct's members by name. A named type rather than std::pair: a pair of an incomplete type
// inside the variant below does not compile with clang on libstdc++.
using FieldRecord = std::vector<FieldMember>;

// A scene binding of an event to a component method with its argument (UI buttons).
struct BindingValue {
    Component* target = nullptr;
    std::string method;
    MethodArg arg;
};

struct FieldValue {
    std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Vec4, Color, Quat, GameObject*,
                 Component*, FieldList, FieldRecord, BindingValue>
        v;

    template <class T>
    const T* as() const {
        return std::get_if<T>(&v);
    }
    template <class T>
    T* as() {
        return std::get_if<T>(&v);
    }
};

struct FieldMember {
    FieldMember() = default;
    FieldMember(std::string name, FieldValue value) : first(std::move(name)), second(std::move(value)) {}
    std::string first;  // the member's name
    FieldValue second;
};

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Vec4,
    Color,
    Quat,
    Enum,
    ObjectRef,
    ComponentRef,
    Array,
    Struct,
    Binding,
};

struct FieldType;

struct StructMember {
    std::string name;
    std::shared_ptr<const FieldType> type;
};

struct FieldType {
    FieldType(FieldKind k = FieldKind::Int) : kind(k) {}

    FieldKind kind;
    // ComponentRef: the referenced component type and a test that a component is one.
    std::string ref_type_name;
    bool (*accepts)(const Component*) = nullptr;
    std::shared_ptr<const FieldType> element;  // Array
    std::vector<StructMember> members;         // Struct
    std::vector<std::string> enum_names;       // Enum: value i is enum_names[i]

    std::string describe() const;  // "float", "array of reference to Transform", ...
};

}  // namespace sky
