#pragma once
// Declaring a component type once:
//
//   class Spinner : public sky::Component {
//       SKY_COMPONENT(Spinner)
//   public:
//       float speed = 90;
//       void Reverse();
//       static void declare(sky::TypeBuilder<Spinner>& t) {
//           SKY_FIELD(t, speed);
//           SKY_METHOD(t, Reverse);
//       }
//   };
//   SKY_REGISTER_COMPONENT(Spinner)   // in the .cpp
//
// SKY_FIELD and SKY_METHOD register a member under its own spelling, so the two cannot drift
// apart. Where the designed name differs from the member (a keyword, a name that is no
// identifier, a private member with a trailing underscore), name it: t.field("spin", &Spinner::spin_).
#include <string>
#include <type_traits>

#include "engine/core/component.h"
#include "engine/reflect/field_traits.h"
#include "engine/reflect/type_info.h"

namespace sky {

template <class T>
class TypeBuilder {
public:
    using Type = T;

    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class C, class M>
        requires std::is_base_of_v<C, T>
    TypeBuilder& field(std::string name, M C::*ptr) {
        info_.fields.push_back(
            {std::move(name), FieldTraits<M>::type(),
             [ptr](const Component& c) { return FieldTraits<M>::get(static_cast<const T&>(c).*ptr); },
             [ptr](Component& c, const FieldValue& v) { FieldTraits<M>::set(static_cast<T&>(c).*ptr, v); }});
        return *this;
    }

    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& method(std::string name, void (C::*fn)()) {
        info_.methods.push_back(
            {std::move(name), ArgKind::None, [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

    template <class C, class A>
        requires std::is_base_of_v<C, T>
    TypeBuilder& method(std::string name, void (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        static_assert(std::is_same_v<Arg, int> || std::is_same_v<Arg, float> || std::is_same_v<Arg, bool> ||
                          std::is_same_v<Arg, std::string>,
                      "methods callable by name take no argument or one int, float, bool or string");
        ArgKind kind = std::is_same_v<Arg, int>     ? ArgKind::Int
                       : std::is_same_v<Arg, float> ? ArgKind::Float
                       : std::is_same_v<Arg, bool>  ? ArgKind::Bool
                                                    : ArgKind::String;
        info_.methods.push_back({std::move(name), kind, [fn](Component& c, const MethodArg& a) {
                                     if (auto p = std::get_if<Arg>(&a)) (static_cast<T&>(c).*fn)(*p);
                                 }});
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
const TypeInfo& register_component(const char* name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    registered_type_name<T> = name;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info->create = [] { return std::unique_ptr<Component>(new T()); };
    // &T::update names Component::update unless T (or a base between) overrides it. A hook the
    // type hides from us counts as overridden.
    if constexpr (requires { &T::fixed_update; })
        info->has_fixed_update = !std::is_same_v<decltype(&T::fixed_update), void (Component::*)()>;
    if constexpr (requires { &T::update; })
        info->has_update = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    if constexpr (requires { &T::late_update; })
        info->has_late_update = !std::is_same_v<decltype(&T::late_update), void (Component::*)()>;
    TypeBuilder<T> builder(*info);
    if constexpr (requires { T::declare(builder); }) T::declare(builder);
    return TypeRegistry::instance().add(std::move(info));
}

}  // namespace sky

// In declare(), with a TypeBuilder or a StructBuilder: the member, named once, registered
// under its own spelling.
#define SKY_FIELD(builder, member) \
    (builder).field(#member, &::std::remove_cvref_t<decltype(builder)>::Type::member)
#define SKY_METHOD(builder, member) \
    (builder).method(#member, &::std::remove_cvref_t<decltype(builder)>::Type::member)

// In the class body: gives the type its registry entry.
#define SKY_COMPONENT(T)                                                       \
public:                                                                        \
    static const ::sky::TypeInfo& static_type();                               \
    const ::sky::TypeInfo& type() const override { return T::static_type(); } \
                                                                               \
private:

// In one .cpp file, in the class's namespace: registers the type under its own name.
#define SKY_REGISTER_COMPONENT(T) SKY_REGISTER_COMPONENT_AS(T, #T)
#define SKY_REGISTER_COMPONENT_AS(T, NAME)                                     \
    const ::sky::TypeInfo& T::static_type() {                                  \
        static const ::sky::TypeInfo& info = ::sky::register_component<T>(NAME); \
        return info;                                                           \
    }                                                                          \
    namespace {                                                                \
    [[maybe_unused]] const ::sky::TypeInfo& sky_registered_##T = T::static_type(); \
    }
