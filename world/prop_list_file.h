#pragma once
// The content-side run of UnfreezeManager.PopulateList: there is no scene editor, so a tool
// loads a scene file or a scene fragment, runs PopulateList on every manager in it and writes
// the lists back into the same file as object paths. Nothing else in the file changes.
#include <filesystem>
#include <map>
#include <string>

namespace sky::world {

struct PropListRequest {
    std::filesystem::path file;        // a scene ({"objects": [...]}) or a fragment ([OBJECT, ...])
    std::filesystem::path asset_root;  // where the templates it names are found
    // Layer names in force while loading, on top of any the file defines: a fragment names
    // layers that the scene it goes into defines.
    std::map<int, std::string> layers;
};

struct PropListOutcome {
    bool ok = false;
    std::string message;  // what was written, or why nothing was
    int managers = 0;
    int props_listed = 0;
};

PropListOutcome populate_prop_lists(const PropListRequest& request);

}  // namespace sky::world
