// The controller's screens: start-up, the back key, pause, the quit prompt, the sound switch,
// the rate-us count, Play with its spawn point and loading cover, and the gauges.
#include <optional>

#include <gtest/gtest.h>

#include "engine/services/device.h"
#include "engine/services/url_opener.h"
#include "hub/stored_keys.h"
#include "tests/game/game_fixture.h"

namespace sky::test {
namespace {

namespace keys = hub::keys;

// The helper needs begin() to have run. Tests call begin() themselves because many first write the
// store that start-up reads.
class Screens : public GameFixture {
protected:
    // Garage, Play, and the 3 s loading cover: free flight.
    void fly() {
        ch->GoToGarage();
        ch->Play();
        step(200);
    }
};

TEST_F(Screens, StartShowsTheMenuWithStoredCashAndSettings) {
    // Stored before begin(), since the menu takes its cash text and chosen helicopter from the
    // store at start-up.
    engine.store().set_int(keys::Cash, 2350);
    engine.store().set_int(keys::PlayerNo, 1);
    begin();
    EXPECT_EQ(canvas_handler::instance, ch);
    EXPECT_TRUE(engine.device().keep_screen_awake());
    EXPECT_EQ(ch->Source.get(), rig->get_component<AudioSource>());
    EXPECT_TRUE(on("MainMenuPanel"));
    EXPECT_FALSE(on("GamePlay"));
    EXPECT_TRUE(on("SoundOn"));
    EXPECT_FALSE(map_canvas->enabled());
    EXPECT_EQ(ch->TotalCash->text, "2350 $");
    EXPECT_EQ(ch->PlayerToSelect, 1);
    // The position in this table decides the command: index 0 is speed up, 1 speed down, then
    // forward, back, left, right, turn left and turn right.
    EXPECT_EQ(ch->keyCodes, (std::vector<std::string>{"Space", "C", "W", "S", "A", "D", "Q", "E"}));
}

TEST_F(Screens, FreshInstallShowsTheDefaults) {
    begin();
    EXPECT_EQ(ch->TotalCash->text, "100 $");
    EXPECT_EQ(listener(), 1.0f);
    // Reads never write: a fresh store stays empty.
    EXPECT_TRUE(engine.store().all().empty());
}

TEST_F(Screens, InstanceIsClearedWithItsController) {
    begin();
    canvas_handler::mission_continue = true;
    // Both checked values are static and would outlive the controller, so a later one would start
    // with a mission already running. The step lets the destruction happen before they are read.
    engine.destroy(*controller);
    step();
    EXPECT_EQ(canvas_handler::instance, nullptr);
    EXPECT_FALSE(canvas_handler::mission_continue);
}

// The rows run one after another on the same controller, so each first puts the screens into a
// known state and then presses the key once.
TEST_F(Screens, BackKeyActsOnTheFirstMatchingScreen) {
    begin();
    struct Case {
        const char* what;
        std::vector<const char*> showing;
        std::vector<const char*> hidden_after;  // the screen the key acted on
        std::vector<const char*> shown_after;
        float time_scale_after;
    };
    // Read together, the rows give the order. Pause comes before the garage, the garage before the
    // missions list and the list before an outcome; the quit prompt comes before the rate-us
    // popup, and the popup before an outcome. With none of these up, the key opens the prompt and
    // time stops, hence the single 0 in the last column.
    const Case cases[] = {
        {"pause beats the garage", {"Pause_Panel", "VehicleSelectionPanel"}, {"Pause_Panel"}, {"GamePlay", "VehicleSelectionPanel"}, 1},
        {"garage beats the missions list, and Home closes both", {"VehicleSelectionPanel", "Missions_Panel"}, {"VehicleSelectionPanel", "Missions_Panel"}, {"MainMenuPanel"}, 1},
        {"missions list beats an outcome", {"Missions_Panel", "M_failed_Panel"}, {"Missions_Panel"}, {"GamePlay", "M_failed_Panel"}, 1},
        {"failed outcome continues", {"M_failed_Panel"}, {"M_failed_Panel"}, {"GamePlay", "MissionsBtn"}, 1},
        {"complete outcome continues", {"M_complete_Panel"}, {"M_complete_Panel"}, {"GamePlay"}, 1},
        {"main menu opens the quit prompt", {}, {}, {"Quit_Panel"}, 0},
        {"missions list under the loading cover closes", {"LoadingPanel", "Missions_Panel"}, {"Missions_Panel"}, {"LoadingPanel"}, 1},
        {"rate-us popup closes before the outcome under it", {"Rate_us_popup_panel", "M_complete_Panel"}, {"Rate_us_popup_panel"}, {"M_complete_Panel"}, 1},
        {"the quit prompt beats the rate-us popup", {"Quit_Panel", "Rate_us_popup_panel"}, {"Quit_Panel"}, {"Rate_us_popup_panel"}, 1},
    };
    // The main menu is not in this list, so its state carries over from row to row.
    const std::vector<const char*> screens = {"Pause_Panel", "VehicleSelectionPanel", "Missions_Panel", "M_failed_Panel",
                                              "M_complete_Panel", "Quit_Panel", "LoadingPanel", "GamePlay", "Rate_us_popup_panel"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* s : screens) set(s, false);
        for (const char* s : c.showing) set(s, true);
        // The row that opens the quit prompt leaves time stopped, so the scale is put back before
        // each press.
        engine.time().set_time_scale(1);
        press_back();
        for (const char* s : c.hidden_after) EXPECT_FALSE(on(s)) << s;
        for (const char* s : c.shown_after) EXPECT_TRUE(on(s)) << s;
        EXPECT_EQ(time_scale(), c.time_scale_after);
        set("Quit_Panel", false);
    }
}

// The loading cover alone swallows the key; a missions list showing with the cover, as in the
// table above, still closes.
TEST_F(Screens, BackKeyIsIgnoredUnderThePlayLoadingCover) {
    begin();
    ch->GoToGarage();
    ch->Play();
    step();
    ASSERT_TRUE(on("LoadingPanel"));
    press_back();
    EXPECT_TRUE(on("LoadingPanel"));
    EXPECT_FALSE(on("Quit_Panel"));
    EXPECT_FALSE(on("MainMenuPanel"));
    // An unchanged time scale shows that neither pause nor the prompt was entered behind the
    // cover.
    EXPECT_EQ(time_scale(), 1.0f);
}

TEST_F(Screens, QuitPromptStopsTimeAndRestoresTheMinimapOnlyOverTheHud) {
    begin();
    press_back();  // main menu
    EXPECT_TRUE(on("Quit_Panel"));
    EXPECT_EQ(time_scale(), 0.0f);
    press_back();
    EXPECT_FALSE(on("Quit_Panel"));
    EXPECT_EQ(time_scale(), 1.0f);
    EXPECT_FALSE(map_canvas->enabled()) << "the HUD is not up";

    // The second half repeats the prompt in flight, where the minimap was on beforehand and has to
    // come back.
    fly();
    ASSERT_TRUE(map_canvas->enabled());
    // The volume is set to 0 and applied through Sound() before the prompt opens. If closing the
    // prompt put the listener back to 1, the check below would catch it.
    engine.store().set_int(keys::AudioVolume, 0);
    ch->Sound();
    press_back();
    EXPECT_TRUE(on("Quit_Panel"));
    EXPECT_FALSE(map_canvas->enabled());
    press_back();
    EXPECT_TRUE(map_canvas->enabled());
    EXPECT_EQ(listener(), 0.0f) << "the prompt leaves the volume alone";
    // The click comes after the change, so it plays into the prompt that just opened.
    EXPECT_EQ(sounds().back(), "btn_click@1.00");
}

TEST_F(Screens, QuitYesEndsTheRun) {
    begin();
    // Quitting only raises a request on the device, so the test process lives on and can check it.
    ch->Quit_Yes();
    EXPECT_TRUE(engine.device().quit_requested());
    EXPECT_EQ(sounds(), (std::vector<std::string>{"btn_click@1.00"}));
}

TEST_F(Screens, PauseSilencesAndResumeRestoresTheStoredVolume) {
    begin();
    fly();
    // Both settings are needed: with 1 the listener must drop to 0 and come back, and with 0 it
    // must stay at 0. A resume that set full volume would pass the first round and fail the
    // second. Each round ends in flight, which is where the next begins.
    for (int stored : {1, 0}) {
        SCOPED_TRACE(stored);
        engine.store().set_int(keys::AudioVolume, stored);
        ch->Sound();
        ch->Pause_Resume();
        EXPECT_EQ(time_scale(), 0.0f);
        EXPECT_EQ(listener(), 0.0f);
        EXPECT_TRUE(on("Pause_Panel"));
        EXPECT_FALSE(on("GamePlay"));
        EXPECT_FALSE(map_canvas->enabled());
        // Paused: no fixed step runs, the scheduled calls wait, and the back key still works.
        long long steps = engine.time().fixed_step_count();
        step(10);
        EXPECT_EQ(engine.time().fixed_step_count(), steps);
        press_back();
        EXPECT_EQ(time_scale(), 1.0f);
        EXPECT_EQ(listener(), static_cast<float>(stored));
        EXPECT_TRUE(on("GamePlay"));
        EXPECT_TRUE(map_canvas->enabled());
    }
}

TEST_F(Screens, DesktopKeysPauseInFlightAndSwitchTheSound) {
    begin();
    // The release and its own step matter, since without them the second tap of the same key would
    // not count as a new press.
    auto tap = [&](const char* key) {
        engine.keyboard().press(key);
        step();
        engine.keyboard().release(key);
        step();
    };
    tap("P");
    EXPECT_FALSE(on("Pause_Panel")) << "no pause on the main menu";
    fly();
    tap("P");
    EXPECT_TRUE(on("Pause_Panel"));
    EXPECT_EQ(time_scale(), 0.0f);
    tap("P");
    EXPECT_FALSE(on("Pause_Panel"));
    EXPECT_EQ(time_scale(), 1.0f);
    // Quit() works as a switch: this call opens the prompt and the next one closes it.
    ch->Quit();
    tap("P");
    EXPECT_FALSE(on("Pause_Panel")) << "not under the quit prompt";
    ch->Quit();
    tap("M");
    // The fallback is the opposite of the expected value here and after the second tap, so a
    // missing key cannot pass for a stored setting.
    EXPECT_EQ(stored(keys::AudioVolume, 1), 0);
    EXPECT_EQ(listener(), 0.0f);
    tap("M");
    EXPECT_EQ(stored(keys::AudioVolume, 0), 1);
}

TEST_F(Screens, SoundSwitchFlipsTheStoredSetting) {
    begin();
    struct Case {
        std::optional<int> stored;
        float listener_before;
        int stored_after;
        float listener_after;
    };
    // A missing setting counts as on, and so does any value other than 0: 7 and -3 both start at
    // listener volume 1. Switching such a value stores 0 and not a negated number, and switching
    // from 0 stores 1.
    const Case cases[] = {{std::nullopt, 1, 0, 0}, {0, 0, 1, 1}, {1, 1, 0, 0}, {7, 1, 0, 0}, {-3, 1, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "none");
        // Each row gets its own folder and engine, so the first row really has no stored setting
        // and no value leaks into the next. The folder is declared before the engine and therefore
        // outlives it.
        TempDir fresh;
        Engine e(EngineConfig{.data_root = fresh.path(), .write_log_file = false});
        AudioSystem::install(e, true);
        if (c.stored) e.store().set_int(keys::AudioVolume, *c.stored);
        GameObject& sound_on = e.create_object("SoundOn");
        // Kept inactive until SoundOn is assigned, because start-up already shows or hides that
        // object to match the setting.
        GameObject& o = e.create_object("GameController", nullptr, false);
        auto& h = o.add_component<canvas_handler>();
        h.SoundOn = &sound_on;
        o.set_active(true);
        e.frame(1.0 / 60);
        EXPECT_EQ(AudioSystem::of(e).listener_volume(), c.listener_before);
        EXPECT_EQ(sound_on.active_self(), c.listener_before != 0);
        h.SoundSetting();
        EXPECT_EQ(e.store().get_int(keys::AudioVolume, 1), c.stored_after);
        EXPECT_EQ(AudioSystem::of(e).listener_volume(), c.listener_after);
        EXPECT_EQ(sound_on.active_self(), c.listener_after != 0);
        EXPECT_TRUE(AudioSystem::of(e).recorded().empty()) << "the switch plays no click";
        // The scene is emptied while the engine and its audio system still exist; both end with
        // the row.
        e.clear_scene();
    }
}

TEST_F(Screens, PlaySpawnsBehindTheStoredMissionsMarkerAndFacesItAfterLoading) {
    // The stored mission picks the marker and the stored player number picks the helicopter
    // template, so both must be in the store before Play.
    engine.store().set_int(keys::LastMissionplayed, 6);
    engine.store().set_int(keys::PlayerNo, 1);
    engine.store().set_int(keys::Cash, 1500);  // helicopter 1 unlocked, as a player who chose it has it
    begin();
    ch->GoToGarage();
    ch->Play();
    ASSERT_TRUE(ch->Player);
    EXPECT_EQ(ch->Player->name(), "Heli1(Clone)");
    EXPECT_EQ(ch->helicopterController.get(), ch->Player->get_component<HelicopterController>());
    const Vec3 marker = marker_at(6);
    // The helicopter starts 25 units from the marker along negative Z, and lookatastart keeps the
    // marker's own position for the turn after loading.
    EXPECT_EQ(ch->Player->transform().position(), marker + Vec3(0, 0, -25));
    EXPECT_EQ(ch->position_to_creat->transform().position(), marker + Vec3(0, 0, -25));
    EXPECT_EQ(ch->lookatastart, marker);
    EXPECT_EQ(map->target.get(), ch->Player.get());
    EXPECT_TRUE(on("LoadingPanel"));
    EXPECT_FALSE(on("VehicleSelectionPanel"));
    EXPECT_FALSE(on("GarageObj"));

    // Turned away during loading, it faces the marker once the cover lifts.
    ch->Player->transform().set_position(marker + Vec3(-30, 0, 0));
    // At 60 frames a second, 179 frames are 2.98 s, just short of the cover's 3 s; two more make
    // 3.02 s and lift it.
    step(179);
    EXPECT_TRUE(on("LoadingPanel")) << "3 s of loading cover";
    step(2);
    EXPECT_FALSE(on("LoadingPanel"));
    EXPECT_TRUE(on("GamePlay"));
    EXPECT_TRUE(on("MissionsBtn"));
    EXPECT_TRUE(map_canvas->enabled());
    for (const auto& m : ch->M_Assign_obj) EXPECT_TRUE(m->active_self());
    Vec3 f = ch->Player->transform().forward();
    // The helicopter was moved 30 units to the negative X side of the marker, so facing the marker
    // means looking along positive X. The heading is therefore worked out when the cover lifts,
    // not at the spawn.
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.y, 0, 1e-5);
    EXPECT_EQ(rig->get_component<helicopter::FollowTargetCamera>()->Target.get(), ch->Player.get());
    // Lights start hidden in the template: LoadingOff turns both on.
    EXPECT_TRUE(ch->helicopterController->Blinker->active_self());
    EXPECT_TRUE(on("LightOn"));
}

TEST_F(Screens, PlayTwiceRemovesTheOldHelicopterAndItsDebris) {
    begin();
    ch->GoToGarage();
    ch->Play();
    step(200);
    // These references turn null once their object is destroyed, so the test can watch the old
    // helicopter go.
    Ref<GameObject> first = ch->Player;
    Ref<HelicopterController> first_hc = ch->helicopterController;
    // The debris and the disabled controls put the helicopter into the state of a crash, so that
    // the next Play has something to clear up.
    GameObject& debris = engine.create_object("Debris");
    first_hc->createdRagdoll = &debris;
    first_hc->EnableControls = false;
    // The test adds a listener of its own, so the count of two is one helicopter plus the test.
    ch->KeyPressed.subscribe([](hub::PressedKeys) {});
    ASSERT_EQ(ch->KeyPressed.count(), 2u) << "the helicopter listens from its start";

    ch->Play();
    // Removal has two stages: the old helicopter is inactive as soon as Play returns, and it is
    // destroyed by the next step. Its controller can therefore still be read on the line below.
    EXPECT_FALSE(first->active_self()) << "out of the world at once";
    EXPECT_TRUE(first_hc->EnableControls) << "debris removal gives the controls back";
    step();
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(engine.find("/Debris"), nullptr);
    ASSERT_TRUE(ch->Player);
    EXPECT_NE(ch->Player.get(), nullptr);
    // A count of three would mean that the old helicopter was still subscribed.
    EXPECT_EQ(ch->KeyPressed.count(), 2u) << "only the new helicopter and the test listen";
}

TEST_F(Screens, OutOfRangeStoredIndicesFlyTemplateZeroAtMarkerZero) {
    // The two indices fall back to 0 separately, each with its own log message that names the
    // rejected number.
    engine.store().set_int(keys::LastMissionplayed, 40);
    engine.store().set_int(keys::PlayerNo, 9);
    begin();
    // Capture starts after begin(), so the messages found below come from Play and not from
    // start-up.
    LogCapture log;
    ch->Play();
    ASSERT_TRUE(ch->Player);
    EXPECT_EQ(ch->Player->name(), "Heli0(Clone)");
    EXPECT_EQ(ch->Player->transform().position(), marker_at(0) + Vec3(0, 0, -25));
    EXPECT_TRUE(log.contains_part("no start marker 40"));
    EXPECT_TRUE(log.contains_part("no flight template 9"));
}

TEST_F(Screens, GaugesHideOneSecondAfterFlightStartsUnlessHomeCameFirst) {
    begin();
    fly();  // the cover lifts 3 s after Play; this is 3.33 s
    EXPECT_TRUE(on("FuelBar1"));
    // These 30 frames bring the time since Play to 230 frames or 3.83 s, still under the 4 s at
    // which the gauges hide. The next 15 make it 4.08 s.
    step(30);
    EXPECT_TRUE(on("FuelBar1"));
    step(15);
    EXPECT_FALSE(on("FuelBar1"));
    EXPECT_FALSE(on("FuelBar2"));
    EXPECT_FALSE(ch->is_invoking("Timer_Start")) << "the repetition ends with the first call";

    set("FuelBar1", true);
    set("FuelBar2", true);
    fly();
    // Home comes 0.33 s after the cover lifted, while the hiding call is still pending. The gauges
    // staying up for another 2 s shows that Home cancelled it.
    ch->Home();
    step(120);
    EXPECT_TRUE(on("FuelBar1"));
    EXPECT_TRUE(on("FuelBar2"));
}

TEST_F(Screens, HomeEndsTheMissionAndClearsItsScreens) {
    begin();
    fly();
    GameObject& mission = engine.create_object("Mission");
    // The mission is put together by hand from its object, the static flag and the distance
    // switch, because Home has to clear each of them.
    ch->CurrentMission = &mission;
    canvas_handler::mission_continue = true;
    ch->StartCalculateDistance = true;
    set("M_failed_Panel", true);
    set("M_complete_Panel", true);
    set("RespawnAfterCrash", true);
    set("Quit_Panel", true);
    set("mission_Assign_panel", true);
    ch->ShowMiniMap();
    ch->Counter->child(0)->get_component<Text>()->text = "CheckPoint:";
    ch->CheckPointCounter = 3;
    // Time is stopped as it would be under the prompt, so Home has to start it again itself.
    engine.time().set_time_scale(0);
    ch->Home();
    // The mission object is gone from the scene only after a step, so the lookup below has to wait
    // for it.
    step();
    EXPECT_EQ(time_scale(), 1.0f);
    EXPECT_TRUE(on("MainMenuPanel"));
    EXPECT_FALSE(on("GamePlay"));
    EXPECT_FALSE(on("M_failed_Panel"));
    EXPECT_TRUE(on("M_complete_Panel")) << "only the first showing outcome screen is closed";
    EXPECT_FALSE(on("RespawnAfterCrash"));
    EXPECT_FALSE(on("Quit_Panel")) << "no prompt of the flight over the menu";
    EXPECT_FALSE(on("mission_Assign_panel"));
    EXPECT_FALSE(map_canvas->enabled()) << "no minimap over the menu";
    EXPECT_EQ(engine.find("/Mission"), nullptr);
    EXPECT_FALSE(canvas_handler::mission_continue);
    EXPECT_FALSE(ch->StartCalculateDistance);
    EXPECT_EQ(ch->CheckPointCounter, 0);
    EXPECT_FALSE(on("Counter"));
    EXPECT_FALSE(ch->Player) << "no helicopter flies on under the menu";
}

TEST_F(Screens, RateUsPopupShowsOnTheFifthCompletionUntilClosedOrRated) {
    begin();
    std::vector<int> counts;
    std::vector<bool> shown;
    // The first four calls count 1 to 4. The fifth shows the popup instead of counting, and the
    // sixth, with the popup still up, changes nothing.
    for (int i = 0; i < 6; ++i) {
        ch->Rate_us_popup();
        counts.push_back(stored(keys::GameWon, 0));
        shown.push_back(on("Rate_us_popup_panel"));
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 4, 4}));
    EXPECT_EQ(shown, (std::vector<bool>{false, false, false, false, true, true}));
    ch->close_Rate_us_popup();
    // The -1 fallback tells a stored 0 from a key that was removed.
    EXPECT_EQ(stored(keys::GameWon, -1), 0);
    EXPECT_FALSE(on("Rate_us_popup_panel"));

    // A count past 4 still shows the popup.
    engine.store().set_int(keys::GameWon, 9);
    ch->Rate_us_popup();
    EXPECT_TRUE(on("Rate_us_popup_panel"));

    std::vector<std::string> opened;
    // The replacement opener records the last argument, which is the address, and reports success,
    // so no browser starts during the test.
    set_url_opener_for_tests([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    ch->RateUsURL = "https://example.com/store/skyhaul";
    ch->RateUs();
    // The opener holds a reference to the local vector, so it must be taken out again before the
    // test returns.
    set_url_opener_for_tests({});
    EXPECT_FALSE(on("Rate_us_popup_panel"));
    EXPECT_EQ(stored(keys::StopPopup, 0), 1);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/store/skyhaul"}));
}

TEST_F(Screens, SmallOperationsPlayTheirSounds) {
    begin();
    set("blackScreen", true);
    ch->Black_screen_off();
    ch->MoreGames();
    ch->Beep_sound();
    ch->Mission_Assign_sound();
    ch->Mission_complete_sound();
    ch->Mission_Failed_sound();
    ch->SmallHit_sound();
    ch->HeliCrash_sound();
    EXPECT_FALSE(on("blackScreen"));
    // Eight calls leave seven sounds, because the first two together play a single click. The
    // number after each name is the volume: 0.25 for the beep and the mission sounds, 0.50 for the
    // two hits.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"btn_click@1.00", "Beep@0.25", "Massign@0.25", "Mcom@0.25", "Mfail@0.25",
                                                  "SmallHit@0.50", "HeliCrash@0.50"}));
}

}  // namespace
}  // namespace sky::test
