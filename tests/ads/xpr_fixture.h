#pragma once
// A cross-promotion manager in its own engine (fresh data folder, its own assets folder) reading
// catalogues and images from a real HTTP server on 127.0.0.1.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "ads/jar_loader.h"
#include "ads/xpr_manager.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/services/data_paths.h"
#include "engine/web/web.h"
#include "platform/android_bridge.h"
#include "tests/support/http_server.h"
#include "tests/support/png_bytes.h"
#include "tests/support/temp_dir.h"

namespace sky::test {

struct CatalogueSlot {
    std::string slotid, adurl, imgurl;
};

inline std::string store_link(const std::string& package) {
    return "https://play.google.com/store/apps/details?id=" + package;
}

class XprTest : public ::testing::Test {
protected:
    XprTest() {
        ads::JarLoader::ActivityContext = {};
        ads::JarLoader::JavaClass = {};
        ads::XPR_Manager::CatalogueOverride.clear();
        std::filesystem::create_directories(dir / "assets");
    }
    ~XprTest() override {
        engine.reset();
        platform::android::set_desktop_java(nullptr);
        ads::JarLoader::ActivityContext = {};
        ads::JarLoader::JavaClass = {};
    }

    // A new run of the game on the same data folder.
    Engine& open() {
        engine.reset();
        EngineConfig config;
        config.data_root = dir / "data";
        config.asset_root = dir / "assets";
        config.write_log_file = false;
        engine = std::make_unique<Engine>(config);
        web(*engine).settings().connect_timeout_ms = 2000;
        web(*engine).settings().total_timeout_ms = 4000;
        return *engine;
    }

    std::string serve_catalogue(const std::vector<CatalogueSlot>& slots, const std::string& path = "/ad/1.json") {
        std::string text = R"({"slots":[)";
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (i) text += ",";
            text += R"({"slotid":")" + slots[i].slotid + R"(","adurl":")" + slots[i].adurl + R"(","imgurl":")" +
                    slots[i].imgurl + R"("})";
        }
        text += "]}";
        server.route(path, {200, text, "application/json"});
        return server.url(path);
    }
    void serve_image(const std::string& path, int w = 8, int h = 3) { server.route(path, {200, png_bytes(w, h), "image/png"}); }

    // The manager of this run; configure() runs before it starts.
    template <class F>
    ads::XPR_Manager& manager(const std::string& catalogue, F configure) {
        if (!engine) open();
        auto& m = engine->create_object("XPR_Manager").add_component<ads::XPR_Manager>();
        m.XPR_AdURL = catalogue;
        m.XPR_AdURL_Backscreen = catalogue;
        configure(m);
        return m;
    }
    ads::XPR_Manager& manager(const std::string& catalogue) {
        return manager(catalogue, [](ads::XPR_Manager&) {});
    }

    // Frames (1/60 s each) until done() or the real-time limit.
    template <class P>
    bool run_until(P done, double seconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine->frame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool both_ready(ads::XPR_Manager& m) {
        return run_until([&] { return m.Main_XPRReady() && m.Backscreen_XPRReady(); });
    }
    // Runs until no routine is left (the sets are done, one way or the other).
    bool settle() {
        engine->frame(1.0 / 60.0);  // the manager starts in the first frame
        return run_until([&] { return engine->routines().count() == 0 && web(*engine).in_flight() == 0; });
    }

    std::filesystem::path files() const { return engine->paths().files_dir; }

    TempDir dir;
    HttpServer server;
    std::unique_ptr<Engine> engine;
};

}  // namespace sky::test
