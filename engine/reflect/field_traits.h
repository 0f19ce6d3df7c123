/*
 * Converts typed C++ members to and from the neutral FieldValue, with the compiler picking a
 * FieldTraits specialisation from the member's type. Each specialisation describes the type, reads
 * a member and writes one; TypeBuilder and StructBuilder wrap these functions in the closures they
 * store per field. Arrays and structs recurse through the traits of their elements and members. A
 * value of the wrong kind leaves most targets unchanged, but clears a reference.
 */
#pragma once
// How each C++ field type maps onto a FieldValue. Supported: bool, int, float, std::string,
// Vec2/Vec3/Vec4, Color, Quat, enums (with EnumNames), Ref<GameObject>, Ref<any component>,
// std::vector of any of these, structs that specialise StructInfo, and Binding.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/game_object.h"  // setting a Ref needs the complete object and component types
#include "engine/core/ref.h"
#include "engine/reflect/field_value.h"

namespace sky {

class GameObject;
class Component;

// A scene binding as a component field (a button's click target).
struct Binding {
    Ref<Component> target;
    std::string method;
    MethodArg arg;
};

// Specialise with `static std::vector<std::string> names()` to load an enum by name.
template <class E>
struct EnumNames;

// Specialise with `static void declare(StructBuilder<S>&)` for a struct field type.
template <class S>
struct StructInfo;

// Left undefined, so a field of an unsupported type fails to compile. The second parameter is the
// slot for the enable_if and void_t conditions below.
template <class T, class = void>
struct FieldTraits;

// A component type's registered name, set before its fields are declared, so that a field can
// refer to its own type (a waypoint's next waypoint) without re-entering the registration.
template <class C>
inline const char* registered_type_name = nullptr;

template <class S>
class StructBuilder {
public:
    using Type = S;
    struct Member {
        std::string name;
        std::shared_ptr<const FieldType> type;
        std::function<FieldValue(const S&)> get;
        std::function<void(S&, const FieldValue&)> set;
    };
    template <class M>
    StructBuilder& field(std::string name, M S::*ptr) {
        // The closures hold only the member pointer and receive the struct at call time, so one
        // member list serves every instance of S.
        members.push_back({std::move(name), std::make_shared<FieldType>(FieldTraits<M>::type()),
                           [ptr](const S& s) { return FieldTraits<M>::get(s.*ptr); },
                           [ptr](S& s, const FieldValue& v) { FieldTraits<M>::set(s.*ptr, v); }});
        return *this;
    }
    std::vector<Member> members;
};

template <class S>
const std::vector<typename StructBuilder<S>::Member>& struct_members() {
    // Built on first use and shared from then on. A struct must not contain itself, even through a
    // vector: declaring that member would ask for this same list and re-enter the initialiser
    // while it runs.
    static const auto members = [] {
        StructBuilder<S> b;
        StructInfo<S>::declare(b);
        return b.members;
    }();
    return members;
}

template <class T>
struct PlainTraits {
    static FieldValue get(const T& x) { return {x}; }
    // The stored alternative must be exactly T, as nothing is converted: an int value of 2 given
    // to a float field leaves the float as it was.
    static void set(T& x, const FieldValue& v) {
        if (auto p = v.as<T>()) x = *p;
    }
};

template <>
struct FieldTraits<bool> : PlainTraits<bool> {
    static FieldType type() { return {FieldKind::Bool}; }
};
template <>
struct FieldTraits<int> : PlainTraits<int> {
    static FieldType type() { return {FieldKind::Int}; }
};
template <>
struct FieldTraits<float> : PlainTraits<float> {
    static FieldType type() { return {FieldKind::Float}; }
};
template <>
struct FieldTraits<std::string> : PlainTraits<std::string> {
    static FieldType type() { return {FieldKind::String}; }
};
template <>
struct FieldTraits<Vec2> : PlainTraits<Vec2> {
    static FieldType type() { return {FieldKind::Vec2}; }
};
template <>
struct FieldTraits<Vec3> : PlainTraits<Vec3> {
    static FieldType type() { return {FieldKind::Vec3}; }
};
template <>
struct FieldTraits<Vec4> : PlainTraits<Vec4> {
    static FieldType type() { return {FieldKind::Vec4}; }
};
template <>
struct FieldTraits<Color> : PlainTraits<Color> {
    static FieldType type() { return {FieldKind::Color}; }
};
template <>
struct FieldTraits<Quat> : PlainTraits<Quat> {
    static FieldType type() { return {FieldKind::Quat}; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static FieldType type() {
        FieldType t{FieldKind::Enum};
        // EnumNames is optional; without it the name list stays empty and the enum is still read
        // and written as its number.
        if constexpr (requires { EnumNames<E>::names(); }) t.enum_names = EnumNames<E>::names();
        return t;
    }
    static FieldValue get(const E& x) { return {static_cast<int>(x)}; }
    static void set(E& x, const FieldValue& v) {
        if (auto p = v.as<int>()) x = static_cast<E>(*p);
    }
};

template <>
struct FieldTraits<Ref<GameObject>> {
    static FieldType type() { return {FieldKind::ObjectRef}; }
    static FieldValue get(const Ref<GameObject>& r) { return {r.get()}; }
    static void set(Ref<GameObject>& r, const FieldValue& v) {
        auto p = v.as<GameObject*>();
        // Null, or a value that holds no object pointer, clears the reference instead of keeping
        // the old one.
        r.reset(p ? *p : nullptr);
    }
};

// Component references: the C++ type only needs to be complete where the field is declared.
template <class C>
struct FieldTraits<Ref<C>, std::enable_if_t<!std::is_same_v<C, GameObject>>> {
    static FieldType type() {
        FieldType t{FieldKind::ComponentRef};
        t.ref_type_name = component_type_name<C>();
        // Captures nothing, so it converts to the plain function pointer that FieldType stores. A
        // null component is not accepted, since dynamic_cast passes null through.
        t.accepts = [](const Component* c) { return dynamic_cast<const C*>(c) != nullptr; };
        return t;
    }
    // The cast up to Component* matters because set() looks for exactly that alternative.
    static FieldValue get(const Ref<C>& r) { return {static_cast<Component*>(r.get())}; }
    static void set(Ref<C>& r, const FieldValue& v) {
        auto p = v.as<Component*>();
        // A component that is not a C ends up as null here, so a mismatched target clears the
        // reference.
        r.reset(p && *p ? dynamic_cast<C*>(*p) : nullptr);
    }
    template <class X>
    static std::string component_type_name() {
        // Must be tried before static_type(): while a type declares a field that refers to itself,
        // its static_type() is still initialising and must not be entered again. Types that refer
        // to each other work too: A sets its name, B registers during A's declaration, and B finds
        // A's name already set.
        if (registered_type_name<X>) return registered_type_name<X>;
        if constexpr (requires { X::static_type(); }) return X::static_type().name;
        else return "Component";
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static FieldType type() {
        FieldType t{FieldKind::Array};
        t.element = std::make_shared<FieldType>(FieldTraits<T>::type());
        return t;
    }
    static FieldValue get(const std::vector<T>& xs) {
        FieldList list;
        list.reserve(xs.size());
        for (const T& x : xs) list.push_back(FieldTraits<T>::get(x));
        return {std::move(list)};
    }
    static void set(std::vector<T>& xs, const FieldValue& v) {
        auto list = v.as<FieldList>();
        if (!list) return;
        // Drops the old contents and starts each element from its default, which remains where an
        // element's value has the wrong kind: 1, "a", 3 loaded into a vector of int gives 1, 0, 3.
        xs.assign(list->size(), T{});
        for (std::size_t i = 0; i < list->size(); ++i) FieldTraits<T>::set(xs[i], (*list)[i]);
    }
};

template <class S>
struct FieldTraits<S, std::void_t<decltype(&StructInfo<S>::declare)>> {
    static FieldType type() {
        FieldType t{FieldKind::Struct};
        for (const auto& m : struct_members<S>()) t.members.push_back({m.name, m.type});
        return t;
    }
    static FieldValue get(const S& s) {
        FieldRecord rec;
        for (const auto& m : struct_members<S>()) rec.emplace_back(m.name, m.get(s));
        return {std::move(rec)};
    }
    static void set(S& s, const FieldValue& v) {
        auto rec = v.as<FieldRecord>();
        if (!rec) return;
        // Matches by name, so order is free, unknown names are ignored, and members absent from
        // the record keep their current values. If a name occurs twice, the later value is applied
        // last.
        for (const auto& [name, value] : *rec)
            for (const auto& m : struct_members<S>())
                if (m.name == name) m.set(s, value);
    }
};

template <>
struct FieldTraits<Binding> {
    static FieldType type() { return {FieldKind::Binding}; }
    static FieldValue get(const Binding& b) { return {BindingValue{b.target.get(), b.method, b.arg}}; }
    static void set(Binding& b, const FieldValue& v) {
        auto p = v.as<BindingValue>();
        if (!p) return;
        // Target, method and argument are replaced together, so a value without an argument also
        // removes the old one.
        b.target.reset(p->target);
        b.method = p->method;
        b.arg = p->arg;
    }
};

}  // namespace sky
