// Every text of the game, in every language, fits the box it is laid out in, at its own size or at
// most 30% smaller: where the English fits, the translation does too; where the English already
// runs over (a title's glyphs reaching a pixel past a tight box), the translation runs over no
// further.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/i18n/language.h"
#include "engine/i18n/messages.h"
#include "engine/ui/canvas.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_fit.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_system.h"
#include "engine/input/key_codes.h"
#include "game/canvas_handler.h"
#include "platform/settings/binding_button.h"
#include "platform/settings/stored_choice.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

struct Label {
    std::string where;  // the object's path
    const Text* text;
    Vec2 box;  // pixels at 1280 x 720
};

void gather(GameObject& o, const UiRect& parent, std::vector<Label>& out, bool root) {
    UiRect rect = parent;
    if (auto* rt = o.get_component<RectTransform>(); rt && !root) rect = rt->place_in(parent);
    if (auto* t = o.get_component<Text>()) out.push_back({o.path(), t, rect.size()});
    for (std::size_t i = 0; i < o.child_count(); ++i) gather(*o.child(i), rect, out, false);
}

class TextsFit : public ::testing::Test {
protected:
    TextsFit() : engine(config()) {
        EXPECT_TRUE(engine.load_scene_now("scenes/game.json"));
        // Every canvas laid out at its reference size: one canvas unit a pixel.
        for (const auto& o : engine.scene().roots()) {
            if (auto* c = o->get_component<Canvas>()) gather(*o, UiRect{{0, 0}, c->reference_resolution}, labels, true);
            if (o->name() == "GameController") ch = o->get_component<game::canvas_handler>();
        }
    }
    EngineConfig config() {
        EngineConfig c;
        c.data_root = dir.path();
        c.asset_root = SKYHAUL_TEST_ASSETS;
        c.write_log_file = false;
        return c;
    }

    // The texts each label can show: its own, and for the labels the controller fills, what it
    // fills them with (names, briefings, prices).
    std::vector<std::string> texts_of(const Label& l, const game::canvas_handler& ch) {
        std::vector<std::string> texts = {l.text->text};
        auto is = [&](const Ref<Text>& r) { return r && r.get() == l.text; };
        if (is(ch.HelicopterName)) texts.insert(texts.end(), ch.HelicopterNames.begin(), ch.HelicopterNames.end());
        if (is(ch.Mission_des_text))
            texts.insert(texts.end(), ch.Mission_description_string.begin(), ch.Mission_description_string.end());
        if (is(ch.PriceTxt)) texts.insert(texts.end(), {"Get 4500 $ to unlock", "Player selected. Hit play button"});
        if (is(ch.VideosToWatch)) texts.push_back("Watch 30 videos to unlock");
        if (is(ch.cash_on_MC)) texts.push_back("You won 600");
        if (is(ch.PriceTxt)) texts.push_back("Locked: unlock it or pick another one");
        if (is(ch.VideoStatus)) texts.insert(texts.end(), {"Loading video\u2026", "No video right now. Try again later."});
        // Labels the outcome screens and the HUD fill, by where they are.
        const std::pair<const char*, std::vector<std::string>> by_path[] = {
            {"/FailReason", {"The helicopter escaped", "You lost it", "Crashed", "Fell into the water", "Mission failed"}},
            {"/MissionTime", {"Time 12:34   Best 10:05", "Time 1:23   New best!"}},
            {"/MissionTries", {"First try!", "Won on try 3"}},
            {"/Counter/Title", {"CheckPoint:", "Distance:", "Fires:"}},
            {"/HookHeight", {"HOOK 12.5 m"}},
        };
        for (const auto& [tail, extra] : by_path)
            if (l.where.ends_with(tail)) texts.insert(texts.end(), extra.begin(), extra.end());
        // A settings row shows its choices; a binding row any key or controller input, or that
        // it waits for one.
        if (const auto* choice = l.text->game_object().get_component<platform::StoredChoice>())
            texts.insert(texts.end(), choice->labels.begin(), choice->labels.end());
        const GameObject* parent = l.text->game_object().parent();
        if (const auto* row = parent ? parent->get_component<platform::BindingButton>() : nullptr) {
            texts.insert(texts.end(), {"PRESS A KEY", "PRESS A BUTTON"});
            if (row->pad) for_each_bindable_pad_input([&](const BindablePadInput& p) { texts.emplace_back(p.label); });
            else for_each_bindable_key([&](const BindableKey& k) { texts.emplace_back(k.label); });
        }
        return texts;
    }

    TempDir dir;
    Engine engine;
    std::vector<Label> labels;
    const game::canvas_handler* ch = nullptr;
};

TEST_F(TextsFit, EveryTextFitsItsBoxInEveryLanguage) {
    ASSERT_NE(ch, nullptr);
    ASSERT_GT(labels.size(), 50u) << "the game's screens were not found";
    std::vector<std::uint32_t> codepoints;
    std::vector<PlacedGlyph> glyphs;
    for (const Language& language : languages()) {
        if (&language == &english()) continue;
        const auto mo = std::filesystem::path(SKYHAUL_BUILD_LOCALE) / language.code / "LC_MESSAGES" / "skyhaul.mo";
        std::string why;
        ASSERT_TRUE(engine.messages().load(language, mo, why)) << why;
        for (const Label& l : labels)
            for (const std::string& english_text : texts_of(l, *ch)) {
                std::string scratch;
                const std::string shown(engine.messages().translate(l.text->context, english_text, scratch));
                if (shown.empty() || shown == english_text) continue;
                const TextBox box{l.box, l.text->alignment, l.text->wrap, l.text->line_spacing};
                TextFit fit = fit_text(shown, english_text, l.text->font_size, ui_system(engine), box, codepoints, glyphs);
                EXPECT_TRUE(fit.fits) << language.code << " " << l.where << ": \"" << shown
                                      << "\" runs past its box even at 70% of its size";
            }
    }
}

}  // namespace
}  // namespace sky::test
