/*
 * Resolves a script's text to one scene object. A leading slash asks for that exact path; other
 * text is searched for by name and succeeds only with a single match. When object stays null,
 * error says why.
 */
#include "app/object_lookup.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace sky::app {

LookupResult lookup_object(const Scene& scene, const std::string& path) {
    LookupResult out;
    if (!path.empty() && path.front() == '/') {
        out.object = scene.find(path);
        if (!out.object) out.error = "no object at " + path;
        return out;
    }
    // "Text" is searched for as a name, "Plate/Text" as the end of a path.
    auto found = path.find('/') == std::string::npos ? scene.find_all_named(path)
                                                      : scene.find_all_by_trailing_path(path);
    if (found.size() == 1) {
        out.object = found.front();
        return out;
    }
    if (found.empty()) {
        out.error = "no object named " + path;
        return out;
    }
    out.error = "'" + path + "' is ambiguous; candidates:";
    for (GameObject* o : found) out.error += " " + o->path();
    return out;
}

}  // namespace sky::app
