#pragma once
// Calls into components that a scene may or may not hold (the ad manager, the cross-promotion
// manager), found by their registered type name, so the game runs the same without them.
#include <string_view>

namespace sky {
class Component;
class Engine;
}  // namespace sky

namespace sky::hub {

// The first component of that registered type in the live scene, or null.
Component* find_component_by_type(Engine& engine, std::string_view type_name);
// Calls the method on it when one is there; true when it was called.
bool call_if_present(Engine& engine, std::string_view type_name, std::string_view method);

}  // namespace sky::hub
