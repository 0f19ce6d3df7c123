#pragma once
// Finds the scene object a script names: a full path from the top ("/Canvas/MainMenuPanel"),
// or a bare name or trailing part of a path that must match exactly one object.
#include <string>

namespace sky {
class GameObject;
class Scene;
}  // namespace sky

namespace sky::app {

struct LookupResult {
    GameObject* object = nullptr;
    std::string error;  // names the candidates when ambiguous
};

LookupResult lookup_object(const Scene& scene, const std::string& path);

}  // namespace sky::app
