// The consent screen: shown on a fresh store, the pick and its marks, Manage, the privacy link
// and Continue.
#include <gtest/gtest.h>

#include "ads/ads_personlize.h"
#include "engine/services/url_opener.h"
#include "tests/ads/ads_fixture.h"

namespace sky::test {
namespace {

using ads::AdsPersonlize;

class Consent : public AdsFixture {
protected:
    // The screen as the scene holds it: personalised marked, settings area closed.
    AdsPersonlize& make_screen() {
        // Created inactive and switched on last, so the component wakes with its parts in place.
        // It may hide itself at that moment, when consent was given earlier.
        GameObject& root = engine.create_object("AdsPersonlize", nullptr, false);
        auto& screen = root.add_component<AdsPersonlize>();
        auto part = [&](const char* name, bool on) {
            GameObject& o = engine.create_object(name, &root, on);
            return Ref<GameObject>(&o);
        };
        screen.Personlisedbar = part("Personlisedbar", true);
        screen.Unpersonlisedbar = part("Unpersonlisedbar", false);
        screen.AcceptText = part("AcceptText", true);
        screen.DeclineText = part("DeclineText", false);
        screen.seting = part("seting", false);
        screen.StorePrivacyPolicyLink = "https://skyhaul.example.com/privacy-policy";
        root.set_active(true);
        return screen;
    }
    // One digit each for the personalised bar, the other bar, the accept text and the decline
    // text: "1010" is personalised, "0101" is not. active_self() is read so that a hidden parent
    // does not alter the marks.
    static std::string marks(const AdsPersonlize& s) {
        std::string out;
        for (const auto* o : {&s.Personlisedbar, &s.Unpersonlisedbar, &s.AcceptText, &s.DeclineText})
            out += (*o)->active_self() ? '1' : '0';
        return out;
    }
};

// The fallback of -1 tells a stored 0 from a key that was never written.
TEST_F(Consent, FreshInstallShowsItAndContinueWithoutAPickStoresPersonalised) {
    AdsPersonlize& s = make_screen();
    EXPECT_TRUE(s.game_object().active_self());
    s.Continue();
    EXPECT_FALSE(s.game_object().active_self());
    EXPECT_EQ(store("npa", -1), 0);
    EXPECT_EQ(store("PolicyCheck"), 1);
}

// The case {0, 1, 1} shows that picking the same choice twice keeps it and does not toggle back.
TEST_F(Consent, PicksMarkTheChoiceAndTheLastOneIsStored) {
    struct Case {
        std::vector<int> picks;  // 0 personalised, 1 not
        std::string marks;
        int npa;
    };
    for (const Case& c : {Case{{1}, "0101", 1}, Case{{1, 0}, "1010", 0}, Case{{0, 1, 1}, "0101", 1}}) {
        // Continue() in the round before set this to 1, and the next screen would hide itself on
        // creation.
        engine.store().set_int("PolicyCheck", 0);
        AdsPersonlize& s = make_screen();
        for (int p : c.picks) p ? s.UnPersonalisedadsSet() : s.PersonalisedadsSet();
        EXPECT_EQ(marks(s), c.marks);
        EXPECT_EQ(s.npaTempValue, c.npa);
        s.Continue();
        EXPECT_EQ(store("npa", -1), c.npa);
        engine.destroy_immediate(s.game_object());
    }
}

// A stored PolicyCheck of 1 is enough; no pick or npa value is needed.
TEST_F(Consent, AnsweredOnceItHidesItselfWheneverItIsCreated) {
    engine.store().set_int("PolicyCheck", 1);
    EXPECT_FALSE(make_screen().game_object().active_self());
}

TEST_F(Consent, ManageTwiceLeavesTheSettingsAreaAsItWas) {
    AdsPersonlize& s = make_screen();
    s.Manage();
    EXPECT_TRUE(s.seting->active_self());
    s.Manage();
    EXPECT_FALSE(s.seting->active_self());
    // Open but under a hidden parent counts as not showing: Manage shows it.
    GameObject& holder = engine.create_object("Holder", &s.game_object(), false);
    s.seting->set_parent(&holder);
    s.seting->set_active(true);
    // The area's own flag is already true here, so a toggle based on that flag would switch it
    // off.
    s.Manage();
    EXPECT_TRUE(s.seting->active_self());
}

// The scheme is matched without regard to case, as the HTTP link shows. The last link begins with
// https: and is still refused, so the scheme name alone is not enough. A refused link never
// reaches the opener.
TEST_F(Consent, ThePrivacyLinkOpensOnlyWebAddresses) {
    std::vector<std::string> opened;
    set_url_opener_for_tests([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    AdsPersonlize& s = make_screen();
    for (const char* link : {"https://skyhaul.example.com/privacy-policy", "HTTP://skyhaul.example.com/p",
                             "market://details?id=x", "file:///etc/passwd", "javascript:alert(1)", "", "https:/x; rm -rf ~"}) {
        s.StorePrivacyPolicyLink = link;
        s.OnClickPrivacyPolicy();
    }
    // Removed before the list it refers to goes out of scope.
    set_url_opener_for_tests({});
    EXPECT_EQ(opened, (std::vector<std::string>{"https://skyhaul.example.com/privacy-policy", "HTTP://skyhaul.example.com/p"}));
    EXPECT_EQ(log.count("AdsPersonlize: the privacy policy link is not a web address: 'market://details?id=x'"), 1u);
}

}  // namespace
}  // namespace sky::test
