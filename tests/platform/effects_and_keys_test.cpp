// One-off effects that clean up after themselves, particle bursts, and desktop keys that work
// on-screen buttons.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/button.h"
#include "platform/destroy_after.h"
#include "platform/key_shortcut.h"
#include "platform/particle_burst.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

using platform::DestroyAfter;
using platform::KeyShortcut;
using platform::ParticleBurst;

// Runs a real engine in fixed steps of 1/60 s to check timed effects, and a keyboard key that
// works a button. Keys derives from Effects for its engine and teardown, and its button events
// append letters to one log, so a single string shows both which events came and in what order.
// Keyboard changes take effect in the frame run after them.
class Effects : public ::testing::Test {
protected:
    // The body runs before the members are destroyed, so the scene is emptied while the engine
    // still exists.
    ~Effects() override { engine.clear_scene(); }
    void seconds(double s) {
        for (int i = 0, n = static_cast<int>(std::lround(s * 60)); i < n; ++i) engine.frame(1.0 / 60);
    }
    // Declared before engine, whose initializer uses it; the directory therefore also outlives the
    // engine.
    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir / "data", .write_log_file = false}};
};

TEST_F(Effects, ACopiedEffectBurstsOnCueAndIsGoneAfterItsTime) {
    auto effect = engine.create_detached("Effect");
    effect->add_component<DestroyAfter>().seconds = 2;
    for (float delay : {0.0f, 0.5f}) {
        GameObject& layer = engine.create_object(delay > 0 ? "Late" : "Early", effect.get());
        auto& ps = layer.add_component<ParticleSystem>();
        // With this off, the particles counted below come from the burst alone.
        ps.play_on_awake = false;
        // Longer than the effect's 2 s, so no particle expires during the test and a count of 12
        // stays 12.
        ps.start_lifetime = 10;
        auto& b = layer.add_component<ParticleBurst>();
        b.count = 12;
        b.delay = delay;
    }
    seconds(3);  // the template itself never starts
    Ref<GameObject> copy = &engine.instantiate(*effect);
    auto particles = [&](const char* layer) {
        return copy->find_child(layer)->get_component<ParticleSystem>()->particle_count();
    };
    seconds(0.1);
    EXPECT_EQ(particles("Early"), 12);
    EXPECT_EQ(particles("Late"), 0);
    seconds(0.5);
    EXPECT_EQ(particles("Late"), 12);
    EXPECT_EQ(particles("Early"), 12) << "a burst, not a stream";
    // The copy is now 0.1 + 0.5 + 1.3 = 1.9 s old, just short of its 2 s; the next 0.2 s passes
    // them.
    seconds(1.3);
    ASSERT_TRUE(copy);
    seconds(0.2);
    EXPECT_FALSE(copy);
    EXPECT_EQ(effect->find_child("Early")->get_component<ParticleSystem>()->particle_count(), 0);
}

class Keys : public Effects {
protected:
    Keys() {
        GameObject& b = engine.create_object("Fire");
        button = &b.add_component<Button>();
        button->pressed.subscribe([this] { log += "p"; });
        button->released.subscribe([this] { log += "r"; });
        button->clicked.subscribe([this] { log += "c"; });
        shortcut = &engine.create_object("Keys").add_component<KeyShortcut>();
        shortcut->key = "F";
        shortcut->button = button;
        engine.frame(1.0 / 60);
    }
    // Press and release each get a frame of their own, so the shortcut sees the key down before it
    // sees it up.
    void tap() {
        engine.keyboard().press("F");
        engine.frame(1.0 / 60);
        engine.keyboard().release("F");
        engine.frame(1.0 / 60);
    }
    Button* button;
    KeyShortcut* shortcut;
    std::string log;
};

TEST_F(Keys, AKeyPressesReleasesAndClicksTheButtonOnlyWhileItCanTakeAPointer) {
    engine.keyboard().press("F");
    engine.frame(1.0 / 60);
    EXPECT_EQ(log, "p");
    EXPECT_TRUE(button->is_pressed());
    engine.frame(1.0 / 60);
    EXPECT_EQ(log, "p") << "held, not repeated";
    engine.keyboard().release("F");
    engine.frame(1.0 / 60);
    EXPECT_EQ(log, "prc");

    // Each tap has one obstacle, which is lifted before the next is set, so each must block the
    // key by itself.
    button->interactable = false;
    tap();
    button->interactable = true;
    button->game_object().set_active(false);
    tap();
    button->game_object().set_active(true);
    engine.time().set_time_scale(0);
    tap();
    engine.time().set_time_scale(1);
    EXPECT_EQ(log, "prc") << "not interactable, hidden, paused";

    // Hidden while the key is down: the hold ends without a click.
    engine.keyboard().press("F");
    engine.frame(1.0 / 60);
    button->game_object().set_active(false);
    engine.keyboard().release("F");
    engine.frame(1.0 / 60);
    button->game_object().set_active(true);
    tap();
    // The first "prc" is from the start of the test, "pr" is the hold cut short by hiding, and the
    // last "prc" shows that the shortcut works again afterwards.
    EXPECT_EQ(log, "prcprprc");
}

}  // namespace
}  // namespace sky::test
