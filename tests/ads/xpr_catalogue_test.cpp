// The two banner sets built from a served catalogue: order, rotation, filters, duplicates,
// re-runs, and catalogues that break the format's rules.
#include "engine/core/log.h"
#include "engine/services/store.h"
#include "tests/ads/xpr_fixture.h"

namespace sky::test {
namespace {

using Links = std::vector<std::string>;

// The catalogue is read from its end, so screen 2's entries come up as 2b, then 2a. The stored
// number is a position in that reversed list: a fresh store steps to position 1, which is 2a, and
// the reset wraps to 0, which is 2b. Screen 1 has a single entry, so its position is 0 both times.
// The store keys count screens from 0, so XPR_ADSlot_1 belongs to screen 2.
TEST_F(XprTest, MainSetIsTakenInReverseAndRotatesWithStoredPositions) {
    serve_image("/img/a.png");
    std::string cat = serve_catalogue({{"S2a", store_link("com.fenmoor.two_a"), "/img/a.png?1"},
                                       {"S2b", store_link("com.fenmoor.two_b"), "/img/a.png?1"},
                                       {"S1a", store_link("com.fenmoor.one_a"), "/img/a.png?1"}});
    auto& m = manager(cat, [](ads::XPR_Manager& m) { m.isAd1 = m.isAd2 = true; });
    ASSERT_TRUE(both_ready(m));
    EXPECT_EQ(m.Main_BannerURLs, (Links{store_link("com.fenmoor.one_a"), store_link("com.fenmoor.two_a")}));
    EXPECT_EQ(engine->store().get_int("XPR_ADSlot_0", -1), 0);
    EXPECT_EQ(engine->store().get_int("XPR_ADSlot_1", -1), 1);
    EXPECT_EQ(m.Main_BannerImageURLs[0], server.url("/img/a.png?1")) << "resolved against the catalogue";

    // Taken once both sets are ready, so the count can grow only if something is sent after this
    // point.
    const auto requests = server.requests().size();
    m.ResetMainBanners();
    EXPECT_FALSE(m.Main_XPRReady());
    // The reset drops the ready state at once and the set is rebuilt over later frames, so the new
    // links may be read only after this wait.
    ASSERT_TRUE(run_until([&] { return m.Main_XPRReady(); }));
    EXPECT_EQ(m.Main_BannerURLs, (Links{store_link("com.fenmoor.one_a"), store_link("com.fenmoor.two_b")}));
    EXPECT_EQ(engine->store().get_int("XPR_ADSlot_0", -1), 0);
    EXPECT_EQ(engine->store().get_int("XPR_ADSlot_1", -1), 0);
    EXPECT_EQ(server.requests().size(), requests) << "a reset downloads nothing: catalogue and images are held";

    // Banner numbers start at 1: banner 2 is element 1 of the textures and links.
    LogCapture log;
    EXPECT_EQ(m.GetAdTexture(2, false), m.Main_BannerTextures[1]);
    EXPECT_TRUE(log.contains("GetAdTexture requested! bannerIndex:2, isBackscreen:False"));
    EXPECT_TRUE(log.contains("COUNT IS>>>>>>>>>>>>>>3"));
    EXPECT_EQ(m.GetAdURL(2, false), store_link("com.fenmoor.two_b"));
    EXPECT_TRUE(log.contains("BannerIndex>>>>>>>>>>>2"));
    // Outside the set: nothing.
    EXPECT_EQ(m.GetAdURL(3, false), "");
    // With numbers starting at 1, 0 is as far outside the set as a number past its end. A link
    // lookup then answers with empty text and a texture lookup with null.
    EXPECT_EQ(m.GetAdURL(0, true), "");
    EXPECT_EQ(m.GetAdTexture(9, true), nullptr);
    EXPECT_EQ(m.GetAdTexture(-1, false), nullptr);
}

// Without an isAd flag the position is worked out but not written back. The rebuild starts from
// the same fresh store and lands on position 1 again, so 2a still shows after the reset, where the
// flagged set moves on to 2b.
TEST_F(XprTest, WithoutTheRotationFlagsAFreshStoreShowsTheSecondEligibleSlot) {
    serve_image("/img/a.png");
    std::string cat = serve_catalogue({{"S2a", store_link("com.fenmoor.two_a"), "/img/a.png"},
                                       {"S2b", store_link("com.fenmoor.two_b"), "/img/a.png"},
                                       {"S1a", store_link("com.fenmoor.one_a"), "/img/a.png"}});
    auto& m = manager(cat);
    ASSERT_TRUE(both_ready(m));
    m.ResetMainBanners();
    ASSERT_TRUE(run_until([&] { return m.Main_XPRReady(); }));
    EXPECT_EQ(m.Main_BannerURLs, (Links{store_link("com.fenmoor.one_a"), store_link("com.fenmoor.two_a")}));
    EXPECT_TRUE(engine->store().all().empty()) << "nothing stored without an isAd flag";
}

// The desktop has no list of installed apps (the bridge answers nothing): the game leaves itself
// out of both sets by its own package name, also on the backscreen set's re-run that lets
// installed apps in.
TEST_F(XprTest, OwnAppStaysOutOfBothSetsAndDuplicatesAreDropped) {
    serve_image("/img/a.png");
    std::string cat = serve_catalogue({{"S1a", store_link("com.Fenmoor.Skyhaul"), "/img/a.png"},
                                       {"S1b", store_link("com.fenmoor.tug"), "/img/a.png"},
                                       {"S1c", store_link("com.fenmoor.rail"), "/img/a.png"},
                                       {"S1d", "https://other.store/app?id=com.fenmoor.rail", "/img/a.png"},
                                       {"S1e", store_link("com.fenmoor.bus"), "/img/a.png"}});
    // Entries are told apart by the text after the "=" of their link, not by the whole link: S1c
    // and S1d name one app at two stores and count once. Five entries less this game and one
    // duplicate leave three for the backscreen set.
    auto& m = manager(cat);
    ASSERT_TRUE(both_ready(m));
    // Each screen gives the main set one banner, and all five entries belong to screen 1.
    ASSERT_EQ(m.Main_BannerURLs.size(), 1u);
    EXPECT_EQ(m.Main_BannerURLs[0].find("Skyhaul"), std::string::npos);
    Links back = m.Backscreen_BannerURLs;
    // The order of the backscreen set is left open here, so a sorted copy is compared. Of the two
    // rail links, the one earlier in the catalogue is kept.
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, (Links{store_link("com.fenmoor.bus"), store_link("com.fenmoor.rail"), store_link("com.fenmoor.tug")}));
    EXPECT_EQ(m.Backscreen_BannerTextures.size(), 3u);

}


TEST_F(XprTest, InstalledAppsAreLeftOutAndTheSetsRunAgainWhenTooFewAreLeft) {
    auto java = std::make_shared<platform::android::DesktopJava>();
    // The bridge is asked by package prefix. This answer has a leading space, a trailing comma and
    // a line break, none of which may end up in a package name or add an empty one.
    java->call_string = [](const std::string&, const std::string& prefix) -> std::optional<std::string> {
        if (prefix == "com.fenmoor.") return " com.fenmoor.a,com.fenmoor.b,\n";
        return std::string();
    };
    platform::android::set_desktop_java(java);
    serve_image("/img/a.png");
    std::string cat = serve_catalogue({{"S2a", store_link("com.fenmoor.a"), "/img/a.png"},
                                       {"S2b", store_link("com.brindle.c"), "/img/a.png"},
                                       {"S1a", store_link("com.fenmoor.b"), "/img/a.png"},
                                       {"S1b", store_link("com.brindle.d"), "/img/a.png"}});
    LogCapture log;
    // A limit of 3 is more than the two entries that are not installed, which is what forces the
    // backscreen set to run again.
    auto& m = manager(cat, [](ads::XPR_Manager& m) { m.Backscreen_AdLimit = 3; });
    // No frame has run yet, so the manager has not started and has not asked the bridge.
    EXPECT_EQ(m.InstalledApps(), (Links{}));
    ASSERT_TRUE(both_ready(m));
    EXPECT_EQ(m.InstalledApps(), (Links{"com.fenmoor.a", "com.fenmoor.b"}));
    // The filter leaves one entry on each screen, d on screen 1 and c on screen 2, so the main set
    // needs no re-run here.
    EXPECT_EQ(m.Main_BannerURLs, (Links{store_link("com.brindle.d"), store_link("com.brindle.c")}));
    // Only two entries are not installed: the re-run keeps them and adds the installed ones.
    Links back = m.Backscreen_BannerURLs;
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, (Links{store_link("com.brindle.c"), store_link("com.brindle.d"), store_link("com.fenmoor.a"),
                           store_link("com.fenmoor.b")}));
    // The limit caps the textures, not the links: four links were collected, but three textures
    // are held.
    EXPECT_EQ(m.Backscreen_BannerTextures.size(), 3u);

    // A screen whose every app is installed is filled on the main set's re-run.
    java->call_string = [](const std::string&, const std::string& prefix) -> std::optional<std::string> {
        // Now d is installed as well. Screen 1, with b and d, has nothing left, while screen 2
        // still has c.
        return prefix == "com.fenmoor." ? "com.fenmoor.a,com.fenmoor.b," : "com.brindle.d,";
    };
    // The list is refreshed before the reset so that the set is rebuilt against the new answers.
    // By the old list d would not be installed, and screen 1 would need no re-run.
    m.UpdateInstalledPackages();
    m.ResetMainBanners();
    ASSERT_TRUE(run_until([&] { return m.Main_XPRReady(); }));
    EXPECT_TRUE(log.contains("All games in slot installed (Main) Screen ID: 1"));
    // Screen 1 runs without the installed filter: its second eligible slot, taken in reverse.
    EXPECT_EQ(m.Main_BannerURLs, (Links{store_link("com.fenmoor.b"), store_link("com.brindle.c")}));
}

TEST_F(XprTest, InstalledPackageAnswersAreParsedAsTheBridgeGivesThem) {
    auto java = std::make_shared<platform::android::DesktopJava>();
    platform::android::set_desktop_java(java);
    open();
    // No frame runs in this test, so the manager does not start, and the bridge is asked only by
    // the calls in the loop.
    auto& m = manager(serve_catalogue({}));
    struct Case {
        std::string fenmoor, brindle;
        Links apps;
        // True where at least one answer has text but no package in it. A wholly empty answer is
        // not reported. In the row with ",," the first answer still gives two packages, yet the
        // second alone sets off the message.
        bool logs_empty;
    } cases[] = {
        {"", "", {}, false},
        {"com.fenmoor.a,", "", {"com.fenmoor.a"}, false},
        {"  com.fenmoor.a , com.fenmoor.b ,\n", "com.brindle.c,", {"com.fenmoor.a", "com.fenmoor.b", "com.brindle.c"}, false},
        {",", "", {}, true},
        {"com.fenmoor.a,,com.fenmoor.b,", ",,", {"com.fenmoor.a", "com.fenmoor.b"}, true},
        // Pieces of white space only are no package: "" would count every entry as installed.
        {"com.fenmoor.a, ,\t,com.fenmoor.b,", "", {"com.fenmoor.a", "com.fenmoor.b"}, false},
        {" , \n,", " ,", {}, true},
        {"\r\n,", "", {}, true},
    };
    for (const Case& c : cases) {
        java->call_string = [&](const std::string&, const std::string& prefix) -> std::optional<std::string> {
            return prefix == "com.fenmoor." ? c.fenmoor : c.brindle;
        };
        // A new capture for each row, or a message from one row would count for the next.
        LogCapture log;
        // One manager serves all the rows, so each call has to replace the list of the row before,
        // not add to it.
        m.UpdateInstalledPackages();
        EXPECT_EQ(m.InstalledApps(), c.apps) << c.fenmoor;
        EXPECT_EQ(log.contains("Installed package array length was 0"), c.logs_empty) << c.fenmoor;
        for (const std::string& app : m.InstalledApps()) EXPECT_FALSE(app.empty()) << c.fenmoor;
    }
}

// The first link ends right after its "=", so its identifying text is empty. That link is taken,
// but tug and rail behind it are not, which leaves the backscreen set with one banner. The main
// set is not held up by it.
TEST_F(XprTest, AnEmptyIdentifyingTextStopsTheBackscreenCollection) {
    serve_image("/img/a.png");
    std::string cat = serve_catalogue({{"S1a", "https://store/details?id=", "/img/a.png"},
                                       {"S1b", store_link("com.fenmoor.tug"), "/img/a.png"},
                                       {"S1c", store_link("com.fenmoor.rail"), "/img/a.png"}});
    auto& m = manager(cat);
    // Waiting for both sets to be ready would run into the time limit, so this waits for the
    // routines to end.
    ASSERT_TRUE(settle());
    EXPECT_EQ(m.Backscreen_BannerURLs, (Links{"https://store/details?id="}));
    EXPECT_FALSE(m.Backscreen_XPRReady()) << "fewer than the limit even on the re-run";
    EXPECT_TRUE(m.Main_XPRReady());
    m.ResetBackscreenBanners();  // a set that is not ready is not reset
    EXPECT_EQ(engine->routines().count(), 0u);
}

// The second character of a slot id is the screen number, from 1. The main set reads from the end,
// so screens must run downwards in the file: S1a, S2a, S3a come out as 3, 2, 1 and fail. The
// backscreen set accepts that order, and three different links are enough for it. It does need the
// "=" in a link, which the main set can do without.
TEST_F(XprTest, CataloguesThatBreakTheFormatLeaveTheSetNotReadyWithoutRerunning) {
    serve_image("/img/a.png");
    struct Case {
        std::string name;
        // The garbage row passes its length because its bytes include zeros; built from the text
        // alone, the string would end at the first one. The nesting row goes 200,000 brackets
        // deep, where a parser that recurses without a limit could run out of stack.
        std::string body;  // empty: a 503
        bool main_ready, back_ready;
    } cases[] = {
        {"server error", "", false, false},
        {"garbage bytes", std::string("\x89PNG\r\n\x1a\n\0\0garbage", 18), false, false},
        {"deep nesting", std::string(200000, '[') + std::string(200000, ']'), false, false},
        {"no slots", R"({"banners":[]})", false, false},
        {"short slot id", R"({"slots":[{"slotid":"1","adurl":"a=b","imgurl":"/img/a.png"}]})", false, false},
        {"screen 0", R"({"slots":[{"slotid":"S0a","adurl":"a=b","imgurl":"/img/a.png"}]})", false, false},
        {"not a digit", R"({"slots":[{"slotid":"Sxa","adurl":"a=b","imgurl":"/img/a.png"}]})", false, false},
        {"screens out of order",
         R"({"slots":[{"slotid":"S1a","adurl":"a=1","imgurl":"/img/a.png"},{"slotid":"S2a","adurl":"a=2","imgurl":"/img/a.png"},{"slotid":"S3a","adurl":"a=3","imgurl":"/img/a.png"}]})",
         false, true},
        {"screen coming back",
         R"({"slots":[{"slotid":"S1a","adurl":"a=1","imgurl":"/img/a.png"},{"slotid":"S2a","adurl":"a=2","imgurl":"/img/a.png"},{"slotid":"S1b","adurl":"a=3","imgurl":"/img/a.png"}]})",
         false, true},
        {"backscreen link without =",
         R"({"slots":[{"slotid":"S1a","adurl":"https://x/1","imgurl":"/img/a.png"},{"slotid":"S1b","adurl":"https://x/?id=2","imgurl":"/img/a.png"},{"slotid":"S1c","adurl":"https://x/?id=3","imgurl":"/img/a.png"}]})",
         true, false},
        // The backscreen set leaves this game out too, even on its re-run: two banners are too few.
        {"screen of only this game",
         R"({"slots":[{"slotid":"S2a","adurl":"?id=com.Fenmoor.Skyhaul","imgurl":"/img/a.png"},{"slotid":"S1a","adurl":"?id=x","imgurl":"/img/a.png"},{"slotid":"S1b","adurl":"?id=y","imgurl":"/img/a.png"}]})",
         true, false},
    };
    for (const Case& c : cases) {
        if (c.body.empty()) server.route("/ad/1.json", {503, "down", "text/plain"});
        else server.route("/ad/1.json", {200, c.body, "application/json"});
        // Each row needs a run of its own: manager() opens an engine only if there is none, so
        // without this line the managers of earlier rows would live on beside the new one.
        open();
        auto& m = manager(server.url("/ad/1.json"));
        ASSERT_TRUE(settle()) << c.name << ": the routines must end";
        EXPECT_EQ(m.Main_XPRReady(), c.main_ready) << c.name;
        EXPECT_EQ(m.Backscreen_XPRReady(), c.back_ready) << c.name;
        if (c.name == "screen of only this game") {
            // Screen 2 stays empty and starts no further re-run; banner 2 shows nothing.
            EXPECT_EQ(m.Main_BannerURLs.size(), 2u);
            // The size of 2 covers one link to show and the place kept for the empty screen.
            EXPECT_EQ(m.GetAdURL(2, false), "");
            EXPECT_FALSE(m.HasAdTexture(2, false));
            for (const std::string& link : m.Backscreen_BannerURLs) EXPECT_EQ(link.find("Skyhaul"), std::string::npos) << link;
        }
    }
}

TEST_F(XprTest, AStalledCatalogueServerNeverHoldsUpAFrame) {
    server.route("/ad/1.json", {200, "", "text/plain", HttpAnswer::Mode::Stall});
    open();
    // Set after open(), which puts 4000 ms there, and before the first frame, in which the manager
    // starts.
    web(*engine).settings().total_timeout_ms = 700;
    auto& m = manager(server.url("/ad/1.json"));
    double longest = 0;
    int frames = 0;
    // The condition runs the frame it times and only then reads the routine count. Read before the
    // first frame, the count would be 0 because the manager has not started, and the test would
    // end with nothing measured.
    ASSERT_TRUE(run_until([&] {
        auto t0 = std::chrono::steady_clock::now();
        engine->frame(1.0 / 60.0);
        ++frames;
        longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        return engine->routines().count() == 0;
    }));
    // The request may hang for 700 ms, so a frame that waited for it would take longer than 0.3 s.
    // More than 20 frames show that the loop kept turning meanwhile.
    EXPECT_GT(frames, 20);
    EXPECT_LT(longest, 0.3);
    EXPECT_FALSE(m.Main_XPRReady());
    EXPECT_FALSE(m.Backscreen_XPRReady());
}

TEST_F(XprTest, TheCommandLineCataloguePointsBothSetsElsewhere) {
    serve_image("/img/a.png");
    std::string other = serve_catalogue({{"S1a", store_link("com.fenmoor.x"), "/img/a.png"},
                                         {"S1b", store_link("com.fenmoor.y"), "/img/a.png"},
                                         {"S1c", store_link("com.fenmoor.z"), "/img/a.png"}},
                                        "/other/1.json");
    // The manager's own setting points at port 1, where this test serves nothing, so sets that
    // become ready must have come through the override.
    ads::XPR_Manager::CatalogueOverride = other;
    auto& m = manager("http://127.0.0.1:1/ad/1.json");
    ASSERT_TRUE(both_ready(m));
    // Each set fetches the catalogue for itself, hence two requests for one file.
    EXPECT_EQ(server.count("/other/1.json"), 2);
    // The override would otherwise win over the relative setting that is resolved next.
    ads::XPR_Manager::CatalogueOverride.clear();
    m.XPR_AdURL = "ad/1.json";
    // The scene's relative setting names a file in the assets folder.
    EXPECT_EQ(m.main_catalogue(), "file://" + (dir / "assets/ad/1.json").string());
}

}  // namespace
}  // namespace sky::test
