// The content loader on arbitrary bytes as a scene file. Templates and materials it names are
// read from the real assets folder, so instances, references and fields are all reachable. A
// ContentError is the loader doing its job; any other exception, crash or sanitizer report is
// a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/content_error.h"
#include "engine/content/content_library.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"

namespace {

struct Setup {
    std::filesystem::path dir;
    std::filesystem::path scene;
    sky::Engine* engine;
    Setup() {
        char pattern[] = "/tmp/skyhaul-fuzz-XXXXXX";
        dir = ::mkdtemp(pattern);
        scene = dir / "fuzz_scene.json";
        const char* assets = std::getenv("SKYHAUL_ASSETS");
        sky::Log::set_console(false);
        engine = new sky::Engine(sky::EngineConfig{.data_root = dir / "data",
                                                   .asset_root = assets ? assets : SKYHAUL_FUZZ_ASSETS,
                                                   .write_log_file = false});
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    {
        std::ofstream out(setup.scene, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        auto roots = setup.engine->content().load_scene(setup.scene);
    } catch (const sky::ContentError&) {
    }
    return 0;
}
