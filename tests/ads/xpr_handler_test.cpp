// Banner slots and the installed-apps bridge.
#include "ads/xpr_handler.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/services/device.h"
#include "engine/services/url_opener.h"
#include "engine/ui/button.h"
#include "engine/ui/raw_image.h"
#include "tests/ads/xpr_fixture.h"

namespace sky::test {
namespace {

class SlotTest : public XprTest {
protected:
    // The recorder captures this object, so the destructor has to take it out again; otherwise a
    // link opened in a later test would write to a destroyed fixture. It keeps the last argument
    // of the opener's command, which is the link.
    SlotTest() {
        set_url_opener_for_tests([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return true;
        });
    }
    ~SlotTest() override { set_url_opener_for_tests({}); }

    // Needs an engine, so open() or manager() must have run. The image and button go on before the
    // handler because a test may use its TextureXpr as soon as this returns, before any frame.
    ads::XPR_Handler& slot(const std::string& name, int banner, bool backscreen) {
        GameObject& o = engine->create_object(name);
        o.add_component<RawImage>();
        o.add_component<Button>();
        auto& h = o.add_component<ads::XPR_Handler>();
        h.bannerID = banner;
        h.backscreen_ad = backscreen;
        return h;
    }
    // Each image has its own width, 2 to 5, so a test can tell by the width which entry a slot
    // shows. On a fresh store the main set takes 1a and 2a.
    std::string catalogue() {
        serve_image("/img/a.png", 2, 2);
        serve_image("/img/b.png", 3, 3);
        serve_image("/img/c.png", 4, 4);
        serve_image("/img/d.png", 5, 5);
        return serve_catalogue({{"S2a", store_link("com.fenmoor.a"), "/img/a.png"},
                                {"S2b", store_link("com.fenmoor.b"), "/img/b.png"},
                                {"S1a", "market://details?id=com.fenmoor.d", "/img/d.png"},
                                {"S1b", store_link("com.fenmoor.c"), "/img/c.png"}});
    }
    std::vector<std::string> opened;
};

TEST_F(SlotTest, AMainSlotIsTransparentUntilReadyAndTakesTheNewImageAfterAReset) {
    server.route("/img/a.png", {200, png_bytes(2, 2), "image/png", HttpAnswer::Mode::Normal, std::chrono::milliseconds(150)});
    // isAd2 makes screen 2 store its position. Without it the reset would come back to 2a, and no
    // change of image could be seen.
    auto& m = manager(catalogue(), [](ads::XPR_Manager& m) { m.isAd2 = true; });
    auto& h = slot("Banner2", 2, false);
    RawImage& image = *h.TextureXpr;
    EXPECT_EQ(image.color.a, 0.0f);
    engine->frame(1.0 / 60.0);
    EXPECT_FALSE(h.textureSet);
    EXPECT_EQ(image.color.a, 0.0f) << "transparent while the set is not ready";
    ASSERT_TRUE(run_until([&] { return h.textureSet; }));
    EXPECT_EQ(image.color.a, 1.0f);
    EXPECT_EQ(image.texture(), m.Main_BannerTextures[1].get());
    const Texture* first = image.texture();
    ASSERT_EQ(first->width(), 2) << "screen 2, position 1 on a fresh store: 2a";

    m.ResetMainBanners();
    EXPECT_FALSE(m.Main_XPRReady());
    engine->frame(1.0 / 60.0);
    EXPECT_EQ(image.texture(), first) << "the old image stays up while the set is rebuilt";
    ASSERT_TRUE(run_until([&] { return m.Main_XPRReady(); }));
    // The set being ready and the slot showing it are separate steps, as the handler may pick the
    // texture up in a later frame, so this waits again. Screen 2's position has gone from 1 to 0.
    ASSERT_TRUE(run_until([&] { return image.texture() != first; }, 2));
    EXPECT_EQ(image.texture()->width(), 3) << "2b";
}

TEST_F(SlotTest, TappingOpensTheBannersLinkOnlyOnceItsSetIsReady) {
    auto& m = manager(catalogue());
    auto& back = slot("Back1", 1, true);
    auto& main = slot("Main1", 1, false);
    LogCapture log;
    // The press is logged before anything is decided about the link, so a press on a set that is
    // not ready leaves a line but opens nothing.
    back.FncBtnPress();
    EXPECT_TRUE(log.contains("Back1: I am clicked."));
    EXPECT_TRUE(opened.empty()) << "not ready yet";
    ASSERT_TRUE(both_ready(m));
    back.FncBtnPress();
    ASSERT_EQ(opened.size(), 1u);
    // Compared with the manager's own answer, as the order of the backscreen set is not fixed
    // here.
    EXPECT_EQ(opened[0], m.GetAdURL(1, true));
    // Banner 1 of the main set is screen 1's second eligible slot on a fresh store (in reverse: 1a).
    main.FncBtnPress();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], "market://details?id=com.fenmoor.d");
    // Links of other schemes are logged and dropped by the opener.
    m.Main_BannerURLs[0] = "file:///etc/passwd";
    // The link is looked up at the press, not kept in the slot: a kept copy would open the old
    // link again and bring the count to 3.
    main.FncBtnPress();
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(SlotTest, ASlotOutsideItsSetShowsNothingAndStaysQuiet) {
    auto& m = manager(catalogue());
    auto& h = slot("Banner7", 7, false);
    // With the set ready, the slot is blank because of its number alone: the catalogue has two
    // screens, and 7 is past the end.
    ASSERT_TRUE(both_ready(m));
    LogCapture log;
    // A slot that asked for its texture in each frame would leave 30 requests in the log.
    for (int i = 0; i < 30; ++i) engine->frame(1.0 / 60.0);
    EXPECT_FALSE(h.textureSet);
    EXPECT_EQ(h.TextureXpr->color.a, 0.0f);
    EXPECT_FALSE(log.contains_part("GetAdTexture requested!")) << "no log line every frame";
}

// Every way an image can fail leaves a slot that shows nothing and takes no taps; the image is
// tried again at the next reset of its set, not before, and shows once it arrives.
TEST_F(SlotTest, ASlotWhoseImageFailedTakesNoTapsAndItsImageIsTriedAgainAtTheNextReset) {
    // The status is 200, so it is the body that has to be turned down, not the answer.
    server.route("/img/refused.png", {200, "<html>not an image</html>", "text/html"});
    server.route("/img/stalled.png", {200, "", "image/png", HttpAnswer::Mode::Stall});
    server.route("/img/dropped.png", {200, png_bytes(6, 6), "image/png", HttpAnswer::Mode::Drop});
    serve_image("/img/good.png", 7, 7);
    struct Case {
        std::string image;  // screen n + 1 of the main set
        bool shows;
    } cases[] = {
        {"/img/missing.png", false},  // 404
        {"/img/refused.png", false},  // not an image
        {"/img/stalled.png", false},  // timed out
        {"/img/dropped.png", false},  // connection dropped
        {"http://127.0.0.1:" + std::to_string(HttpServer::closed_port()) + "/img/x.png", false},  // refused connection
        {"/img/good.png?5", false},   // left out by includedScreenIDs: the blank placeholder
        {"/img/good.png?6", true},
    };
    const int n = static_cast<int>(std::size(cases));
    std::vector<CatalogueSlot> slots;
    // Counts i down from 6 to 0, so the catalogue runs from S7a to S1a: the main set reads it from
    // the end and needs the screens to come out as 1, 2, 3. That puts cases[i] on screen i + 1,
    // which is banner i + 1.
    for (int i = n; i-- > 0;)
        slots.push_back({"S" + std::to_string(i + 1) + "a", store_link("com.fenmoor.app" + std::to_string(i)), cases[i].image});
    open();
    web(*engine).settings().total_timeout_ms = 500;
    // Screen 6 is left out of the included ids and screen 7 is not, though both name the same
    // picture. Their different queries make them two images, which are requested and counted
    // apart.
    auto& m = manager(serve_catalogue(slots), [&](ads::XPR_Manager& m) {
        m.Backscreen_AdLimit = 1;
        for (int i = 1; i <= n; ++i)
            if (i != 6) m.includedScreenIDs.push_back(i);
    });
    std::vector<ads::XPR_Handler*> handlers;
    for (int i = 0; i < n; ++i) handlers.push_back(&slot("Main" + std::to_string(i + 1), i + 1, false));
    // The set becomes ready although five of its images fail: a failed image leaves its own banner
    // blank and does not hold up the others.
    ASSERT_TRUE(run_until([&] { return m.Main_XPRReady(); }));
    for (int f = 0; f < 30; ++f) engine->frame(1.0 / 60.0);
    const auto requests = server.requests().size();
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(cases[i].image);
        EXPECT_EQ(m.HasAdImage(i + 1, false), cases[i].shows);
        // Cleared for each banner, so that the size tells of this press alone.
        opened.clear();
        handlers[static_cast<std::size_t>(i)]->FncBtnPress();
        EXPECT_EQ(opened.size(), cases[i].shows ? 1u : 0u);
        Button* button = handlers[static_cast<std::size_t>(i)]->game_object().get_component<Button>();
        ASSERT_TRUE(button);
        EXPECT_EQ(button->interactable, cases[i].shows);
    }
    for (int f = 0; f < 60; ++f) engine->frame(1.0 / 60.0);
    EXPECT_EQ(server.requests().size(), requests) << "a failed image is not tried again every frame";

    // The server mends its images: the next reset asks again for every failed one, once.
    const std::vector<std::string> mended = {"/img/missing.png", "/img/refused.png", "/img/stalled.png", "/img/dropped.png"};
    // The counts are compared as differences, since the backscreen set reads the same catalogue
    // and may have asked for one of these images too.
    std::vector<int> before;
    for (const std::string& path : mended) {
        serve_image(path, 3, 2);
        before.push_back(server.count(path));
    }
    m.ResetMainBanners();
    ASSERT_TRUE(run_until([&] { return m.Main_XPRReady(); }));
    for (std::size_t i = 0; i < mended.size(); ++i) EXPECT_EQ(server.count(mended[i]), before[i] + 1) << mended[i];
    EXPECT_EQ(server.count("/img/good.png?6"), 1) << "a held image is not fetched again";
    // The first four images are the mended ones. Banner 5 still points at a closed port, and
    // banner 6 is still left out.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(m.HasAdImage(i + 1, false)) << cases[i].image;
        // The press opens a link only for a slot that has its image, so the handler is given time
        // to take the texture first.
        ASSERT_TRUE(run_until([&] { return handlers[static_cast<std::size_t>(i)]->textureSet; }, 2));
        opened.clear();
        handlers[static_cast<std::size_t>(i)]->FncBtnPress();
        EXPECT_EQ(opened.size(), 1u) << cases[i].image;
    }
}

TEST_F(XprTest, JarLoaderKeepsOneBridgeAndAnswersNothingWithoutJava) {
    open();
    EXPECT_FALSE(ads::JarLoader::ScriptReady);
    // Without Java the answer is empty text, not nullopt. This first call also creates the bridge
    // object and sets ScriptReady.
    EXPECT_EQ(ads::JarLoader::GetPackageList(*engine, "com.fenmoor."), std::string());
    EXPECT_TRUE(ads::JarLoader::ScriptReady);
    ASSERT_NE(engine->find("/JarLoaderObj"), nullptr) << "created on first use";
    GameObject& second = engine->create_object("Another");
    second.add_component<ads::JarLoader>();
    // The duplicate goes away in the course of a frame, so the lookups have to come after one.
    engine->frame(1.0 / 60.0);
    EXPECT_EQ(engine->find("/Another"), nullptr) << "the duplicate destroyed its own object";
    EXPECT_NE(engine->find("/JarLoaderObj"), nullptr);

    LogCapture log;
    ads::JarLoader::DisplayToastMessage(*engine, "hi");
    ads::JarLoader::CancelToastMessage(*engine);
    EXPECT_TRUE(log.lines().empty()) << "the bridge's diagnostics are silent";
    // Without Java the density is the screen's dpi rounded to a whole number, with halves going to
    // the even neighbour: 96.5 gives 96 and 97.5 gives 98. Rounding halves up would give 97 for
    // the first.
    for (auto [dpi, density] : {std::pair{0.0f, 0}, {96.4f, 96}, {96.5f, 96}, {97.5f, 98}, {160.0f, 160}}) {
        engine->device().set_screen_dpi(dpi);
        EXPECT_EQ(ads::JarLoader::GetDensity(*engine), density) << dpi;
    }
}

TEST_F(XprTest, JarLoaderCallsThePluginWhenJavaIsThere) {
    auto java = std::make_shared<platform::android::DesktopJava>();
    // For another prefix the plugin answers null. That must reach the caller as nullopt, distinct
    // from the empty text given when there is no Java.
    java->call_string = [](const std::string&, const std::string& arg) -> std::optional<std::string> {
        return arg == "com.fenmoor." ? std::optional<std::string>("com.fenmoor.a,") : std::nullopt;
    };
    java->call_int = [](const std::string&) { return 420; };
    platform::android::set_desktop_java(java);
    open();
    // The first call looks up the activity and the class, and later calls reuse them: the expected
    // record has each lookup once, ahead of the plugin calls.
    EXPECT_EQ(ads::JarLoader::GetPackageList(*engine, "com.fenmoor."), std::string("com.fenmoor.a,"));
    EXPECT_EQ(ads::JarLoader::GetPackageList(*engine, "com.brindle."), std::nullopt);
    // With Java the density is the plugin's number as it stands, not the screen's dpi.
    EXPECT_EQ(ads::JarLoader::GetDensity(*engine), 420);
    // The record shows a 5 beside the text, which the caller does not pass: the loader adds it.
    // The cancel call takes no activity, so its entry lacks that part.
    ads::JarLoader::DisplayToastMessage(*engine, "hi");
    ads::JarLoader::CancelToastMessage(*engine);
    // Every plugin call that takes the activity gets SDL's, the one the game runs in.
    EXPECT_EQ(java->calls, (std::vector<std::string>{"SDL_AndroidGetActivity", "com.quor.PackageLister.PackageLister",
                                                     "GetPackageList(com.fenmoor.) on the activity",
                                                     "GetPackageList(com.brindle.) on the activity",
                                                     "GetDensity() on the activity", "DisplayToast(hi,5) on the activity",
                                                     "ForceEndToast()"}));
}

}  // namespace
}  // namespace sky::test
