/*
 * Sets up a test engine with its own temporary folder and fills a canvas_handler with the objects
 * it refers to, so tests can call its methods and look at what changed. The constructor does all
 * the wiring while the controller object is still inactive; begin() then activates it and runs a
 * frame, and fly() goes on through Play() to a spawned helicopter. Objects made through object()
 * are also filed by name, which is how on() and set() reach them later. The destructor clears the
 * scene before the engine and the helicopter templates are destroyed.
 */
#pragma once
// The smallest game scene the controller runs in: its panels and HUD objects as plain objects,
// a camera rig with an audio source, 15 start markers, a minimap, and helicopter templates.
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/canvas_handler.h"
#include "helicopter/follow_target_camera.h"
#include "helicopter/helicopter_controller.h"
#include "platform/animated_text.h"
#include "platform/minimap.h"
#include "tests/support/engine_fixture.h"

namespace sky::test {

using game::canvas_handler;
using helicopter::HelicopterController;

// A silent mono WAV of a few samples for each interface sound, in a fresh asset folder.
inline std::filesystem::path write_test_sounds(const std::filesystem::path& root) {
    for (const char* name : {"btn_click", "Mcom", "Mfail", "Massign", "SmallHit", "HeliCrash", "Beep"}) {
        // 64 samples of two bytes make 128 bytes of data, and each file comes to 172 bytes with
        // its 44-byte header.
        const std::uint32_t samples = 64, rate = 8000, data = samples * 2;
        std::string wav = "RIFF";
        // WAV numbers are stored low byte first: 8000 (0x1F40) goes out as 40 1F 00 00. Shifting
        // bytes out by hand keeps that order on every machine.
        auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>(v >> (8 * i))); };
        auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) wav.push_back(static_cast<char>(v >> (8 * i))); };
        // The RIFF size leaves out its own first eight bytes: 4 for "WAVE", 24 for the format
        // chunk and 8 for the data header make 36, so 164 here.
        u32(36 + data);
        wav += "WAVEfmt ";
        // Uncompressed PCM: a 16-byte chunk, format 1, one channel, 8000 samples and 16000 bytes a
        // second, 2 bytes a sample frame, 16 bits a sample.
        u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
        wav += "data";
        u32(data);
        wav.append(data, '\0');
        write_file(root / "sounds" / (std::string(name) + ".wav"), wav);
    }
    // Handing the folder back lets the call stand inside the engine's initializer, so the sounds
    // are on disk before the engine is constructed.
    return root;
}

// The raw pointers below refer to objects the engine created and must not be deleted here; only
// the templates belong to the fixture.
class GameFixture : public ::testing::Test {
protected:
    static constexpr double frame_seconds = 1.0 / 60.0;

    GameFixture() {
        AudioSystem::install(engine, true);
        rig = &engine.create_object("MainCamera");
        rig->add_component<AudioSource>();
        rig->add_component<helicopter::FollowTargetCamera>();

        // Created inactive so that the fields below are filled before the handler wakes in
        // begin().
        controller = &engine.create_object("GameController", nullptr, false);
        ch = &controller->add_component<canvas_handler>();
        // Screens start hidden, as the scene holds them; the HUD objects start showing.
        auto screen = [&](const char* name, Ref<GameObject>& field) { field = &object(name, false); };
        // Both helpers take the handler's field by reference and file the object under the given
        // name, so on("Lock") reads the same object that ch->Lock refers to.
        auto panel = [&](const char* name, Ref<GameObject>& field) { field = &object(name); };
        panel("MainMenuPanel", ch->MainMenuPanel);
        screen("VehicleSelectionPanel", ch->VehicleSelectionPanel);
        screen("GarageObj", ch->GarageObj);
        screen("GamePlay", ch->GamePlay);
        screen("Pause_Panel", ch->Pause_Panel);
        screen("Quit_Panel", ch->Quit_Panel);
        screen("LoadingPanel", ch->LoadingPanel);
        screen("Missions_Panel", ch->Missions_Panel);
        screen("mission_Assign_panel", ch->mission_Assign_panel);
        screen("M_complete_Panel", ch->M_complete_Panel);
        screen("M_failed_Panel", ch->M_failed_Panel);
        screen("RespawnAfterCrash", ch->RespawnAfterCrash);
        screen("Rate_us_popup_panel", ch->Rate_us_popup_panel);
        screen("blackScreen", ch->blackScreen);
        panel("MissionsBtn", ch->MissionsBtn);
        panel("LightOn", ch->LightOn);
        panel("SoundOn", ch->SoundOn);
        panel("FuelBar1", ch->FuelBar1);
        panel("FuelBar2", ch->FuelBar2);
        panel("HealthCounter", ch->HealthCounter);
        panel("FireBtn", ch->FireBtn);
        panel("DropBtn", ch->DropBtn);
        panel("WaterBtn", ch->WaterBtn);
        panel("Lock", ch->Lock);
        panel("SelectPlayerBtn", ch->SelectPlayerBtn);
        panel("Counter", ch->Counter);
        // These children are created straight on the engine to give them a parent, so they are not
        // in the name map and on() cannot find them.
        engine.create_object("Title", ch->Counter.get()).add_component<Text>();
        engine.create_object("Value", ch->Counter.get()).add_component<Text>();
        engine.create_object("Frame", ch->HealthCounter.get());
        engine.create_object("Bar", ch->HealthCounter.get()).add_component<Image>();

        GameObject& minimap = object("MiniMap");
        ch->MiniMap = &minimap;
        // Tracker and drawing are separate children, so the canvas can be switched off while the
        // tracker keeps following.
        map = &engine.create_object("Tracker", &minimap).add_component<platform::Minimap>();
        map_canvas = &engine.create_object("Drawing", &minimap).add_component<Canvas>();

        // Four display models, one for each garage page, but only two flyable templates further
        // down: pages 2 and 3 have nothing to spawn in this scene.
        for (int i = 0; i < 4; ++i) ch->DummyHelicopters.push_back(&object("Display" + std::to_string(i), false));
        auto text = [&](const char* name, Ref<Text>& field) { field = &object(name).add_component<Text>(); };
        text("TotalCash", ch->TotalCash);
        text("TotalCashIncarSelection", ch->TotalCashIncarSelection);
        text("VideosToWatch", ch->VideosToWatch);
        text("VideosWatched", ch->VideosWatched);
        text("VideoStatus", ch->VideoStatus);
        ch->VideoButton = &object("VideoButton");
        ch->VideoButton->add_component<Button>();
        text("SpeedStat", ch->SpeedStat);
        text("EngineStat", ch->EngineStat);
        text("AltitudeText", ch->AltitudeText);
        text("PriceTxt", ch->PriceTxt);
        // The price line needs both components on one object: the garage tests read the whole line
        // from AnimatedText and the part typed so far from Text.
        ch->PriceTxt->game_object().add_component<platform::AnimatedText>();
        auto image = [&](const char* name, Ref<Image>& field) { field = &object(name).add_component<Image>(); };
        image("AltitudeFillImg", ch->AltitudeFillImg);
        image("VideosFillImg", ch->VideosFillImg);
        image("SpeedStatImg", ch->SpeedStatImg);
        image("EngineStatImg", ch->EngineStatImg);

        // Names count from 1 and indices from 0: the marker at index 0 is called "1", the last one
        // "15".
        for (int i = 0; i < 15; ++i) {
            GameObject& m = object(std::to_string(i + 1), false);
            m.transform().set_position(marker_at(i));
            ch->M_Assign_obj.push_back(&m);
        }
        ch->position_to_creat = &object("SpawnPoint");
        ch->MainCamera = rig;
        for (int i = 0; i < 2; ++i) ch->Player_to_creat.push_back(&helicopter_template("Heli" + std::to_string(i)));
    }
    // Runs before any member is destroyed. After it, members go in reverse order of declaration,
    // so the templates die before the engine does.
    ~GameFixture() override { engine.clear_scene(); }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(frame_seconds);
    }

    static Vec3 marker_at(int i) { return {40.0f * i - 300, 10, 20.0f * i - 100}; }

    // Creates the controller (awake) and runs its first frame (start).
    void begin() {
        controller->set_active(true);
        step();
    }

    // A repeated name takes over the map entry; the earlier object stays in the engine but on()
    // and set() no longer reach it.
    GameObject& object(const std::string& name, bool active = true) {
        GameObject& o = engine.create_object(name, nullptr, active);
        objects[name] = &o;
        return o;
    }
    // at() throws on a name that was never filed, so a misspelt name fails the test instead of
    // passing for a hidden object.
    bool on(const std::string& name) const { return objects.at(name)->active_self(); }
    void set(const std::string& name, bool active) { objects.at(name)->set_active(active); }

    // A flyable template: weightless body, a box, the flight component, lights and a water rig.
    GameObject& helicopter_template(const std::string& name) {
        auto t = engine.create_detached(name);
        auto& body = t->add_component<Rigidbody>();
        body.set_use_gravity(false);
        body.set_mass(2);
        // Skids below the origin: the altitude ray starts above them.
        t->add_component<BoxCollider>().set_center({0, -0.8f, 0});
        auto& hc = t->add_component<HelicopterController>();
        // The lights start off in the template, yet the blinker test in hud_test.cpp finds them on
        // once a flight has begun.
        hc.Blinker = &engine.create_object("Lights", t.get(), false);
        hc.Water = &engine.create_object("Water", t.get());
        // The reference is taken before the move and stays good after it: moving a unique_ptr
        // changes the owner, not the object's address.
        GameObject& ref = *t;
        templates.push_back(std::move(t));
        return ref;
    }

    // The briefing's three children, its texts and the reward line, as the scene has them.
    void add_briefing() {
        GameObject& briefing = *ch->mission_Assign_panel;
        // Filed in the map by hand, because object() gives its objects no parent and these have to
        // be children of the briefing.
        for (const char* name : {"GoBtn", "GoNote", "Starting"}) objects[name] = &engine.create_object(name, &briefing);
        ch->mission_no_text = &object("mission_no_text").add_component<Text>();
        GameObject& des = object("Mission_des_text");
        ch->Mission_des_text = &des.add_component<Text>();
        des.add_component<platform::AnimatedText>();
        ch->cash_on_MC = &object("cash_on_MC").add_component<Text>();
    }
    // Starts the controller and spawns the first helicopter, past its loading cover.
    void fly() {
        begin();
        ch->Play();
        // 200 frames are about 3.3 seconds of game time.
        step(200);
        // A failed ASSERT_TRUE returns from fly() only; the calling test still goes on.
        ASSERT_TRUE(ch->Player);
    }
    // The 60 must match frame_seconds. Rounding keeps a product that lands just below a whole
    // number from losing a frame.
    void seconds(double s) { step(static_cast<int>(std::lround(s * 60))); }

    // The key is down for one frame and up for the next, so a second call counts as a new press.
    void press_back() {
        engine.keyboard().press("Escape");
        step();
        engine.keyboard().release("Escape");
        step();
    }

    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (const auto& r : AudioSystem::of(engine).recorded()) out.push_back(r.clip + "@" + std::to_string(r.volume).substr(0, 4));
        return out;
    }
    float listener() { return AudioSystem::of(engine).listener_volume(); }
    float time_scale() { return engine.time().time_scale(); }
    int stored(std::string_view key, int fallback) { return engine.store().get_int(key, fallback); }

    // Must stay above the engine: members are initialized in order of declaration, and the
    // engine's paths are built from this folder.
    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir / "data", .asset_root = write_test_sounds(dir / "assets"), .write_log_file = false}};
    GameObject* rig;
    GameObject* controller;
    canvas_handler* ch;
    platform::Minimap* map;
    Canvas* map_canvas;
    std::map<std::string, GameObject*> objects;
    std::vector<std::unique_ptr<GameObject>> templates;
};

}  // namespace sky::test
