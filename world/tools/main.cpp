// populate_list FILE [--assets DIR] [--layer N=NAME]...
// Runs UnfreezeManager.PopulateList on every manager in a scene or scene fragment and saves the
// lists into the file. The asset folder defaults to the nearest folder named "assets" above FILE.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "world/prop_list_file.h"

namespace {

// Returns the exit status for a bad command line, so that main can report and leave in one
// statement.
int usage(const std::string& why) {
    std::fprintf(stderr, "populate_list: %s\nusage: populate_list FILE [--assets DIR] [--layer N=NAME]...\n",
                 why.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    sky::world::PropListRequest request;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option given last, without its value, fails this test and ends up as an unexpected
        // argument.
        if (a == "--assets" && i + 1 < argc) {
            request.asset_root = argv[++i];
        } else if (a == "--layer" && i + 1 < argc) {
            std::string v = argv[++i];
            std::size_t eq = v.find('=');
            char* end = nullptr;
            long n = eq == std::string::npos ? -1 : std::strtol(v.c_str(), &end, 10);
            // The missing "=" is tested first, because the pointer comparison needs a valid eq.
            // The number must end right at the "=": "9=Props" passes, "9x=Props" stops at the x,
            // and "=Props" reads as 0 and fails the range.
            if (eq == std::string::npos || end != v.c_str() + eq || n < 8 || n > 31 || eq + 1 == v.size())
                return usage("--layer wants N=NAME with N from 8 to 31, got \"" + v + "\"");
            request.layers[static_cast<int>(n)] = v.substr(eq + 1);
        } else if (!a.empty() && a[0] != '-' && request.file.empty()) {
            request.file = a;
        } else {
            return usage("unexpected argument \"" + a + "\"");
        }
    }
    if (request.file.empty()) return usage("no file given");
    if (request.asset_root.empty()) {
        // The path is made absolute so that a bare file name has parents to climb:
        // "/game/assets/maps/town.json" yields "/game/assets".
        for (auto p = std::filesystem::absolute(request.file).parent_path(); !p.empty(); p = p.parent_path()) {
            if (p.filename() == "assets") {
                request.asset_root = p;
                break;
            }
            // The root is its own parent, so without this the loop would never end.
            if (p == p.root_path()) break;
        }
        if (request.asset_root.empty()) return usage("cannot tell the asset folder of " + request.file.string() + "; pass --assets DIR");
    }
    sky::world::PropListOutcome out = sky::world::populate_prop_lists(request);
    std::fprintf(out.ok ? stdout : stderr, "%s\n", out.message.c_str());
    // Status 1 means the run failed, as opposed to 2 for wrong usage.
    return out.ok ? 0 : 1;
}
