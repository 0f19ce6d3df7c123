// Catalogue processing: the input is served as the catalogue of both banner sets (through
// file:///, the network switched off), the sets are built and reset, and their banners asked
// for. Nothing may crash, run away or write outside the cache folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ads/xpr_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/services/data_paths.h"
#include "engine/web/web.h"
#include "platform/json.h"

namespace {

struct World {
    std::filesystem::path root;
    std::unique_ptr<sky::Engine> engine;
    World() {
        char pattern[] = "/tmp/skyhaul-fuzz-XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root / "assets/ad/img");
        std::ofstream(root / "assets/ad/img/a.png") << "not really an image";
        sky::Log::set_console(false);
        sky::EngineConfig config;
        config.data_root = root / "data";
        config.asset_root = root / "assets";
        config.write_log_file = false;
        engine = std::make_unique<sky::Engine>(config);
        sky::web(*engine).settings().network = false;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    sky::Engine& engine = *world.engine;
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(world.root / "assets/ad/1.json", std::ios::binary | std::ios::trunc);
        out << text;
    }
    // The reader on its own, with the catalogue's own walk.
    sky::platform::JsonNode doc = sky::platform::JsonNode::parse(text);
    for (std::size_t i = 0; i < doc["slots"].count() && i < 64; ++i) {
        (void)doc["slots"][i]["slotid"].value();
        (void)doc["slots"][i]["imgurl"].as_number();
    }
    (void)doc.to_string();

    sky::GameObject& o = engine.create_object("XPR_Manager");
    auto& m = o.add_component<sky::ads::XPR_Manager>();
    m.isAd1 = m.isAd2 = m.isAd3 = true;
    m.Backscreen_AdLimit = 2;
    for (int frame = 0; frame < 40; ++frame) {
        engine.frame(1.0 / 60.0);
        if (frame == 10) {
            m.ResetMainBanners();
            m.ResetBackscreenBanners();
        }
    }
    for (int i = -1; i < 5; ++i) {
        (void)m.GetAdURL(i, false);
        (void)m.GetAdURL(i, true);
        (void)m.GetAdTexture(i, false);
        (void)m.HasAdTexture(i, true);
    }
    engine.destroy_immediate(o);
    sky::Log::clear_kept_lines();
    // Only plain cache files, directly in the cache folder.
    for (auto& e : std::filesystem::directory_iterator(engine.paths().files_dir))
        if (!e.is_regular_file()) __builtin_trap();
    return 0;
}
