#include "app/store_notice.h"

#include <cstdio>

#include "engine/content/content_error.h"
#include "engine/content/content_library.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/services/store.h"
#include "engine/ui/text.h"

namespace sky::app {

void show_store_notice(Engine& engine) {
    const std::string& notice = engine.store().notice();
    if (notice.empty()) return;
    std::fprintf(stderr, "skyhaul: %s\n", notice.c_str());
    try {
        GameObject& panel = engine.instantiate(engine.content().load_template("templates/store_notice.json"));
        if (GameObject* message = panel.find_child("StoreNotice/Message"))
            if (auto* text = message->get_component<Text>()) text->set_text(notice + "\n\nPress any key to continue.");
    } catch (const ContentError& e) {
        Log::error(e.what());
    }
}

}  // namespace sky::app
