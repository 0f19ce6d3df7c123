/*
 * Finds a component by its registered type name, depth-first through the scene's roots, and calls
 * a method on it by name.
 */
#include "hub/optional_components.h"

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/reflect/type_info.h"

namespace sky::hub {
namespace {

Component* find_in(const GameObject& o, const TypeInfo& type) {
    // Comparing TypeInfo addresses accepts the exact type only. An object pending destruction
    // offers none of its own components, yet its children are still searched.
    for (const auto& c : o.components())
        if (&c->type() == &type && !o.destroy_pending()) return c.get();
    for (std::size_t i = 0; i < o.child_count(); ++i)
        if (Component* c = find_in(*o.child(i), type)) return c;
    return nullptr;
}

}  // namespace

Component* find_component_by_type(Engine& engine, std::string_view type_name) {
    const TypeInfo* type = TypeRegistry::instance().find(type_name);
    if (!type) return nullptr;  // that part of the game is not built in
    for (const auto& root : engine.scene().roots())
        if (Component* c = find_in(*root, *type)) return c;
    return nullptr;
}

bool call_if_present(Engine& engine, std::string_view type_name, std::string_view method) {
    Component* c = find_component_by_type(engine, type_name);
    // False means either that no component was found or that call_method returned false.
    return c && call_method(*c, method);
}

}  // namespace sky::hub
