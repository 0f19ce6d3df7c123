/*
 * Puts a pending store notice in front of the player twice: as a plain line on stderr, then as a
 * panel whose text is formatted and translated through the engine's messages.
 */
#include "app/store_notice.h"

#include <cstdio>

#include "engine/content/content_error.h"
#include "engine/content/content_library.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/i18n/messages.h"
#include "engine/services/player_message.h"
#include "engine/services/store.h"
#include "engine/ui/text.h"

namespace sky::app {

void show_store_notice(Engine& engine) {
    const std::string& notice = engine.store().notice();
    if (notice.empty()) return;
    // Printed before the panel is built, so the notice still gets out when the template cannot be
    // loaded.
    std::fprintf(stderr, "skyhaul: %s\n", notice.c_str());
    constexpr const char* continue_text = "Press any key to continue.";
    Messages& m = engine.messages();
    const PlayerMessage& said = engine.store().notice_message();
    try {
        GameObject& panel = engine.instantiate(engine.content().load_template("templates/store_notice.json"));
        if (GameObject* message = panel.find_child("StoreNotice/Message"))
            if (auto* text = message->get_component<Text>())
                text->set_text(m.format(said.pattern, said.pieces) + "\n\n" + m.translated(continue_text));
    } catch (const ContentError& e) {
        // A ContentError ends here, so the run goes on without the panel.
        Log::error(e.what());
    }
}

}  // namespace sky::app
