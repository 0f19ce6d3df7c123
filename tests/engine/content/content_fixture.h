#pragma once
// An engine over a fresh temporary asset folder, with helpers to write content into it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "engine/engine.h"
#include "tests/engine/content/content_components.h"
#include "tests/support/temp_dir.h"

namespace sky::content_test {

class ContentTest : public ::testing::Test {
protected:
    ContentTest() { content_calls() = {}; }

    std::filesystem::path write(const std::string& name, const std::string& text) {
        return test::write_file(tmp.path() / name, text);
    }
    std::vector<std::unique_ptr<GameObject>> load(const std::string& name) {
        return engine.content().load_scene(name);
    }
    // Writes a scene and loads it, failing the test (not crashing) on a content error.
    std::vector<std::unique_ptr<GameObject>> load_text(const std::string& text) {
        write("scene.json", text);
        try {
            return load("scene.json");
        } catch (const ContentError& e) {
            ADD_FAILURE() << e.what();
            return {};
        }
    }

    test::TempDir tmp;
    Engine engine{EngineConfig{.data_root = tmp.path(), .asset_root = tmp.path(), .write_log_file = false}};
};

inline ContentProbe& probe_of(const GameObject& o) {
    auto* p = o.get_component<ContentProbe>();
    if (!p) throw std::runtime_error("'" + o.name() + "' has no ContentProbe");
    return *p;
}

}  // namespace sky::content_test
