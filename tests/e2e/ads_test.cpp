// The advertising side through the player's controls: the video road in the garage on the desktop
// ad network, and the ad test scene handing its manager and banner on to the game scene.
#include <fstream>

#include "tests/e2e/game_run.h"

namespace sky::test {
namespace {

using AdsRun = GameRun;

// Shared opening of the scripts: each line is a time in seconds and a command. The video button is
// pressed at 1.5 s, so lines that follow must carry later times, and lines put in front, as the
// consent test does, must come before 0.5 s.
const std::string to_locked_page =
    "0.5 click MainMenuPanel/GoToGarage\n"
    "1.0 click VehicleSelectionPanel/Next\n"
    "1.5 click Lock/WatchVideoAdForFreeCar\n";

// Counts load requests of all kinds in the ad log. Each comparison adds 0 or 1.
int request_count(const nlohmann::json& r) {
    int n = 0;
    for (const auto& e : r["ads"]["log"]) n += e["what"] == "request";
    return n;
}
// Gives the first ad of this format now on screen, or null if there is none. The pointer leads
// into the report passed in, so that report must be a named value that outlives it.
const nlohmann::json* ad_showing(const nlohmann::json& r, const std::string& format) {
    for (const auto& s : r["ads"]["showing"])
        if (s["format"] == format) return &s;
    return nullptr;
}
// Counts entries of the game's own log, not of the ad log. The whole line must match, so a longer
// message that contains this text does not count.
int log_count(const nlohmann::json& r, const std::string& line) {
    int n = 0;
    for (const auto& l : r["log"]) n += l == line;
    return n;
}

TEST_F(AdsRun, AVideoWatchedToTheEndCountsForTheNextHelicopter) {
    ProgramResult r = run(to_locked_page +
                          "1.7 state pressed.json\n"
                          "4.5 state playing.json\n"
                          "8.2 state paid.json\n"
                          "8.4 click AdClose\n"
                          "8.6 state closed.json\n"
                          "8.8 click VehicleSelectionPanel/Previous\n"
                          "9.0 click VehicleSelectionPanel/Next\n"
                          "9.2 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json pressed = report("pressed.json");
    EXPECT_EQ(pressed["store"]["AdForCar"], 1);
    EXPECT_EQ(request_count(pressed), 2) << "a Vehicle and a Fuel load";
    EXPECT_TRUE(pressed["ads"]["showing"].empty()) << "nothing shows while the video loads";
    const json* loading = showing(pressed, "/Lock/VideoStatus");
    ASSERT_NE(loading, nullptr) << "the press says a video is on its way";
    EXPECT_EQ((*loading)["text"], "Loading video\u2026");

    json playing = report("playing.json");
    const json* video = ad_showing(playing, "rewarded");
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE((*video)["test"]) << "testAds is on in this build: a test ad";
    // The script goes by a clock that the pause does not stop: the close at 8.4 s arrives although
    // game time stands still from the start of the video.
    EXPECT_EQ(playing["time_scale"], 0.0) << "the game is paused under the video";
    EXPECT_NE(showing(playing, "/AdNetwork/AdRewardedVideo/AdClose"), nullptr);
    EXPECT_EQ(log_count(playing, "HandleRewardBasedVideoStarted event received"), 1);

    json paid = report("paid.json");
    EXPECT_EQ(paid["store"]["VideosWatched"], 1);
    // The two loads of the press plus one more. The reward itself asks for the next video, before
    // this one is closed.
    EXPECT_EQ(request_count(paid), 3) << "a new Vehicle load after the reward";
    EXPECT_EQ((*showing(paid, "/Lock/VideosWatched"))["text"], "0/10") << "the page is not redrawn yet";

    json closed = report("closed.json");
    EXPECT_EQ(closed["time_scale"], 1.0);
    EXPECT_EQ(ad_showing(closed, "rewarded"), nullptr);
    EXPECT_EQ(log_count(closed, "HandleRewardBasedVideoClosed event received"), 1);
    EXPECT_EQ((*showing(closed, "/Lock/VideosWatched"))["text"], "1/10") << "the page is redrawn as the video closes";
    EXPECT_EQ(showing(closed, "/Lock/VideoStatus"), nullptr);

    // By now the player has left the page and come back, so the count shown has survived the page
    // being built again.
    json end = report("end.json");
    EXPECT_EQ((*showing(end, "/Lock/VideosWatched"))["text"], "1/10");
    expect_no_errors(end);
}

TEST_F(AdsRun, TenPaidVideosUnlockHelicopterOneWhenItsPageIsRedrawn) {
    // The first video plays as soon as it has loaded; each later one is pressed once the reward's
    // own load of it is done, a second after the last. Each pays after 5 s and is closed.
    std::string script = to_locked_page + "8.3 click AdClose\n";
    // The first video is closed at 8.3 s, so the second press comes at 9.3 s. Each round takes 6.3
    // s: 5.3 s from press to close and 1 s until the next press. The ninth round presses at 59.7 s
    // and closes at 65.0 s, which leaves t at 66.0 s for the report.
    double t = 9.3;
    // Starts at 1 because the opening script has already pressed for the first video: nine rounds
    // and that one make ten.
    for (int i = 1; i < 10; ++i, t += 6.3) {
        script += std::to_string(t) + " click Lock/WatchVideoAdForFreeCar\n";
        script += std::to_string(t + 5.3) + " click AdClose\n";
    }
    script += std::to_string(t) + " state before.json\n";
    script += std::to_string(t + 0.2) + " click VehicleSelectionPanel/Previous\n";
    script += std::to_string(t + 0.4) + " click VehicleSelectionPanel/Next\n";
    script += std::to_string(t + 0.6) + " quit\n";
    ProgramResult r = run(script);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json before = report("before.json");
    EXPECT_EQ(before["store"]["VideosWatched"], 10);
    EXPECT_EQ(showing(before, "/VehicleSelectionPanel/Lock"), nullptr) << "the last close redrew the page";
    json end = report("end.json");
    EXPECT_EQ(showing(end, "/VehicleSelectionPanel/Lock"), nullptr);
    EXPECT_NE(showing(end, "/SelectPlayerBtn/SelectPlayer"), nullptr);
    // The key must be absent altogether, so cash was neither spent nor granted on the way.
    EXPECT_FALSE(end["store"].contains("Cash")) << "unlocked by videos alone";
}

TEST_F(AdsRun, AVideoClosedEarlyPaysNothing) {
    // A video pays after 5 s of play. The press is at 1.5 s, so even one that began at once would
    // have run just 3.5 s when it is closed at 5.0 s.
    ProgramResult r = run(to_locked_page +
                          "5.0 click AdClose\n"
                          "5.5 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json end = report("end.json");
    // Looks for the key itself: a video that does not pay must not even write a count of zero.
    EXPECT_FALSE(end["store"].contains("VideosWatched"));
    // An early close has to end the pause just as a close after the reward does.
    EXPECT_EQ(end["time_scale"], 1.0);
    EXPECT_EQ(log_count(end, "HandleRewardBasedVideoClosed event received"), 1);
}

TEST_F(AdsRun, WithNoFillTheButtonShowsNothingAndCountsNothing) {
    // The ad network here answers with no ad. The press must then leave the player on the page
    // with a reason to read, and neither pause on an empty screen nor count a video.
    ProgramResult r = run(to_locked_page + "4.5 quit\n", {"--ads", "nofill"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json end = report("end.json");
    EXPECT_TRUE(end["ads"]["showing"].empty());
    EXPECT_FALSE(end["store"].contains("VideosWatched"));
    EXPECT_EQ(log_count(end, "HandleRewardBasedVideoFailedToLoad event received with message: No fill"), 1);
    const json* status = showing(end, "/Lock/VideoStatus");
    // The text is read through this pointer on the next line, so a missing status has to stop the
    // test here.
    ASSERT_NE(status, nullptr);
    EXPECT_EQ((*status)["text"], "No video right now. Try again later.") << "the press says why nothing plays";
    EXPECT_NE(showing(end, "/VehicleSelectionPanel"), nullptr);
}

// Loads take 10 s on a slow network. Presses of the video button while the first load is under
// way start nothing new, so the video is there for the press after the 10 s (from 1.5 s on).
TEST_F(AdsRun, WithASlowNetworkTheButtonWaitsForTheLoadAndTheVideoPlaysOnceLoaded) {
    // The button is held while the first video loads: presses then are refused, so they cannot
    // start new loads or put the video off; it plays by itself once loaded.
    ProgramResult r = run(to_locked_page +
                          "1.7 state pressed.json\n"
                          "11.3 state waiting.json\n"
                          "12.5 state playing.json\n"
                          "12.7 quit\n",
                          {"--ads", "slow"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(request_count(report("pressed.json")), 2) << "a Vehicle and a Fuel load";
    json waiting = report("waiting.json");
    EXPECT_EQ(request_count(waiting), 2) << "no new loads while the first is under way";
    EXPECT_TRUE(waiting["ads"]["showing"].empty());
    EXPECT_EQ((*showing(waiting, "/Lock/VideoStatus"))["text"], "Loading video\u2026");
    json playing = report("playing.json");
    EXPECT_NE(ad_showing(playing, "rewarded"), nullptr) << "the video plays once it has loaded";
    // One loaded event for the whole wait shows that no second video load was running beside the
    // first.
    EXPECT_EQ(log_count(playing, "HandleRewardBasedVideoLoaded event received"), 1);
}

// A press on the held button is refused, as a click on any button that is not interactable.
TEST_F(AdsRun, APressWhileTheVideoLoadsIsRefused) {
    // The second press at 4.0 s lands inside the load that lasts until about 11.5 s. A click that
    // the game refuses fails the script, so the exit code is the evidence.
    ProgramResult r = run(to_locked_page + "4.0 click Lock/WatchVideoAdForFreeCar\n4.5 quit\n", {"--ads", "slow"});
    EXPECT_NE(r.exit_code, 0) << "the script's click on the held button is refused";
}

TEST_F(AdsRun, TheAdTestSceneHandsItsManagerAndBannerOnToTheGameScene) {
    // This run starts in the ad test scene, so it writes its script and builds its command line
    // itself. The watch comes half a second after the click on SceneLoad, so that it looks at the
    // manager alive in the game scene.
    write_file(dir / "s.txt",
               "0.3 click LoadBanner\n"
               "1.5 state banner.json\n"
               "1.7 click LoadInterstitial\n"
               "3.0 click ShowInterstitial\n"
               "3.2 state interstitial.json\n"
               "5.3 click AdClose\n"
               "5.5 click SceneLoad\n"
               "6.0 watch AdmobManager AdmobManager testAds\n"
               "6.1 quit\n");
    ProgramResult r = run_program(skyhaul_binary(),
                                  {"--headless", "--data-dir", (dir / "data").string(), "--scene", "scenes/ad_test.json",
                                   "--script", "s.txt", "--state", "end.json"},
                                  dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json banner = report("banner.json");
    const json* b = ad_showing(banner, "banner");
    ASSERT_NE(b, nullptr);
    // Centred across the window, (1280 - 320) / 2 = 480, and resting on its lower edge, 720 - 50 =
    // 670.
    EXPECT_EQ((*b)["rect"], json({480, 670, 320, 50})) << "320 x 50 at the bottom of the 1280 x 720 window";
    EXPECT_TRUE((*b)["test"]);

    json inter = report("interstitial.json");
    const json* i = ad_showing(inter, "interstitial");
    ASSERT_NE(i, nullptr);
    // The report is taken 0.2 s after the ad was shown. The script's own press of the close button
    // waits until 5.3 s, more than 2 s after it was shown.
    EXPECT_FALSE((*i)["close_offered"]) << "the close button comes after a short wait";

    json end = report("end.json");
    EXPECT_TRUE(end["canvas_handler"]["instance"]) << "the game scene is running";
    EXPECT_TRUE(watched(end, "/AdmobManager")["fields"]["AdmobManager"]["testAds"]) << "one manager, the first";
    EXPECT_NE(ad_showing(end, "banner"), nullptr) << "its banner came along";
    // The ad log runs across the change of scene, so a second manager starting up in the game
    // scene would add a second entry here.
    int initialised = 0;
    for (const auto& e : end["ads"]["log"]) initialised += e["what"] == "initialize";
    EXPECT_EQ(initialised, 1) << "the game scene's copy never started";
}

TEST_F(AdsRun, TheConsentAnswerReachesTheAdRequestsFromTheNextStart) {
    // The player answers by hand here, so the run helper has nothing to answer.
    std::filesystem::create_directories(dir / "data");
    // The manager has already started when the answer is given. The answer goes into the store at
    // once, but the requests of this run still carry the old value, and the next start picks up
    // the new one.
    const std::string script = "0.2 click AdsPersonlize/Manage\n"
                               "0.3 click AdsPersonlize/seting/UnPersonalisedadsSet\n"
                               "0.4 click AdsPersonlize/Continue\n" +
                               to_locked_page + "1.7 quit\n";
    ProgramResult r = run(script);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json first = report("end.json");
    EXPECT_EQ(first["store"]["npa"], 1);
    // Two requests are required here so that the loop below cannot pass on a log without any.
    EXPECT_EQ(request_count(first), 2);
    for (const auto& e : first["ads"]["log"])
        if (e["what"] == "request") {
            EXPECT_EQ(e["extras"], json({{"npa", "0"}})) << "read when the manager started";
        }
    // The same data folder is used again, so this run starts with the stored answer. Its script
    // has no lines for the consent screen: if that came up again, it would cover the menu and the
    // first click would fail.
    r = run(to_locked_page + "1.7 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json second = report("end.json");
    EXPECT_EQ(showing(second, "/AdsPersonlize"), nullptr) << "answered once, never shown again";
    // The requests are counted as they are checked, so an empty log cannot pass for a right one.
    int requests = 0;
    for (const auto& e : second["ads"]["log"])
        if (e["what"] == "request") {
            ++requests;
            EXPECT_EQ(e["extras"], json({{"npa", "1"}}));
        }
    EXPECT_EQ(requests, 2);
}

// The pick is marked by shapes, not by colour alone: a frame and a ticked badge on the chosen
// button, the bar under it, and the line saying what it means; the other button is bare.
TEST_F(AdsRun, TheConsentScreenMarksThePickedChoiceWithATickedFrame) {
    std::filesystem::create_directories(dir / "data");
    // The first report is taken after Manage alone, before either choice is pressed, so it also
    // shows that the personalised choice is the one marked at the start.
    ProgramResult r = run("0.2 click AdsPersonlize/Manage\n0.3 state picked.json\n"
                          "0.4 click AdsPersonlize/seting/UnPersonalisedadsSet\n0.5 state declined.json\n"
                          "0.6 click AdsPersonlize/Continue\n0.7 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string yes = "/seting/PersonalisedadsSet/Personlisedbar/", no = "/seting/UnPersonalisedadsSet/Unpersonlisedbar/";
    // The two paths are held by reference, which is enough because both strings live until the
    // test ends.
    struct Case {
        const char* report;
        const std::string& marked;
        const std::string& bare;
        const char* says;
    };
    // The second case swaps the two paths. A mark that was added to the new choice but not taken
    // off the old one would therefore fail.
    for (const Case& c : {Case{"picked.json", yes, no, "/seting/AcceptText"}, Case{"declined.json", no, yes, "/seting/DeclineText"}}) {
        SCOPED_TRACE(c.report);
        json s = report(c.report);
        for (const char* part : {"Frame", "Badge", "Tick", "Underline"}) {
            EXPECT_NE(showing(s, c.marked + part), nullptr) << part << " on the chosen button";
            EXPECT_EQ(showing(s, c.bare + part), nullptr) << part << " on the other one";
        }
        EXPECT_NE(showing(s, c.says), nullptr);
    }
}

TEST_F(AdsRun, TheConsentScreenCoversTheMenuUntilAnswered) {
    // Calls the program directly and not through the run helper, so nobody answers the consent
    // question and its screen is still up when the click comes.
    write_file(dir / "s.txt", "0.5 click MainMenuPanel/GoToGarage\n");
    ProgramResult r = run_program(skyhaul_binary(),
                                  {"--headless", "--data-dir", (dir / "data").string(), "--script", "s.txt"}, dir.path());
    // Code 3 is how the program ends when a line of the script fails during the run. The word in
    // the error output tells this refusal from other failed clicks.
    EXPECT_EQ(r.exit_code, 3) << "the menu cannot be pressed through it";
    EXPECT_NE(r.err.find("covered"), std::string::npos) << r.err;
}

TEST_F(AdsRun, TheBackKeyOpensNothingUnderTheConsentScreen) {
    // Escape is tapped while the consent screen is up, but the report is taken after it has been
    // answered. A prompt opened underneath would show up then.
    write_file(dir / "s.txt", "0.3 tap Escape\n0.6 click AdsPersonlize/Continue\n0.9 state answered.json\n1.0 quit\n");
    ProgramResult r = run_program(skyhaul_binary(),
                                  {"--headless", "--data-dir", (dir / "data").string(), "--script", "s.txt"}, dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json answered = report("answered.json");
    // The menu has to be there first, or the absence of the quit prompt would say nothing.
    ASSERT_NE(showing(answered, "/MainMenuPanel"), nullptr);
    EXPECT_EQ(showing(answered, "/Quit_Panel"), nullptr) << "no quit prompt waiting under the answered consent screen";
}

TEST_F(AdsRun, FlightsStartWithNoBannerToHide) {
    ProgramResult r = run(menu_to_free_flight + "4.5 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json end = report("end.json");
    ASSERT_NE(showing(end, "/GamePlay"), nullptr);
    // The size is settled before the first entry is read.
    ASSERT_EQ(end["ads"]["log"].size(), 1u) << "the SDK was initialised and never asked for a banner";
    EXPECT_EQ(end["ads"]["log"][0]["what"], "initialize");
}

// Searches the raw text of the scenes, so the name is found wherever it stands: as a component, as
// the target of a button or as an argument.
TEST(AdsContent, NoShippedControlGrantsCashWithoutAVideo) {
    for (const char* scene : {"scenes/game.json", "scenes/ad_test.json"}) {
        std::ifstream in(std::string(SKYHAUL_TEST_ASSETS) + "/" + scene);
        ASSERT_TRUE(in) << scene;
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text.find("CashAfterVideoAd"), std::string::npos) << scene;
        // Guards the check above: a file without the ad manager would lack the cash handler too,
        // and prove nothing.
        EXPECT_NE(text.find("\"AdmobManager\""), std::string::npos) << scene;
    }
}

}  // namespace
}  // namespace sky::test
