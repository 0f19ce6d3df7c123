#include "app/text_audit.h"

#include "engine/core/component_cast.h"
#include "engine/i18n/messages.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "platform/animated_text.h"

namespace sky::app {

// At the frame's end the layout holds what the frame showed. A typewriter's label shows parts
// of a text the typewriter looked up whole, so it is left to the typewriter; a text code wrote in
// the player's language (a hint with a key in it) was looked up as its pattern when it was made.
void TextAudit::frame_end() {
    for (const UiElement& e : ui_system(engine_).elements()) {
        auto* text = e.graphic ? component_cast<Text>(e.graphic) : nullptr;
        if (text && text->translate && !e.object->get_component<platform::AnimatedText>())
            engine_.messages().translate(text->context, text->text, scratch_);
    }
}

}  // namespace sky::app
