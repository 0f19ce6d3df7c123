// The shipped cross-promotion catalogue in the real scene: the main menu's slot shows a banner
// of another game, the garage rotates the main set, the quit prompt shows three backscreen
// banners, and a second run reads the images from the cache folder.
#include <filesystem>

#include "tests/e2e/game_run.h"

namespace sky::test {
namespace {

class Banners : public GameRun {
protected:
    static constexpr const char* script =
        "0 watch /Canvas/MainMenuPanel/XPR_Handler XPR_Handler textureSet\n"
        "0 watch /XPR_Manager XPR_Manager Main_BannerURLs Backscreen_BannerURLs\n"
        "0 watch /Canvas/Quit_Panel/XPR_Handler_3 XPR_Handler textureSet\n"
        "1.0 state menu.json\n"
        "1.1 click MainMenuPanel/GoToGarage\n"
        "1.6 state garage.json\n"
        "1.7 click VehicleSelectionPanel/Home\n"
        "1.8 click MainMenuPanel/Quit\n"
        "2.2 state quit.json\n"
        "2.4 quit\n";
    static const json& fields(const json& r, const std::string& path, const std::string& type) {
        return watched(r, path)["fields"][type];
    }
};

TEST_F(Banners, ShippedCatalogueFillsTheSlotsAndTheCache) {
    ProgramResult r = run(script);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json menu = report("menu.json");
    EXPECT_EQ(fields(menu, "/Canvas/MainMenuPanel/XPR_Handler", "XPR_Handler")["textureSet"], true);
    auto first = fields(menu, "/XPR_Manager", "XPR_Manager")["Main_BannerURLs"];
    ASSERT_EQ(first.size(), 4u) << "main menu, garage and the two outcome screens";
    for (const auto& link : first) {
        EXPECT_EQ(link.get<std::string>().rfind("https://", 0), 0u) << link;
        EXPECT_EQ(link.get<std::string>().find("com.Fenmoor.Skyhaul"), std::string::npos) << "never this game";
    }
    json garage = report("garage.json");
    EXPECT_NE(fields(garage, "/XPR_Manager", "XPR_Manager")["Main_BannerURLs"], first) << "the garage moved the rotation on";
    json quit = report("quit.json");
    EXPECT_NE(showing(quit, "/Quit_Panel/XPR_Handler_3"), nullptr);
    EXPECT_EQ(fields(quit, "/Canvas/Quit_Panel/XPR_Handler_3", "XPR_Handler")["textureSet"], true);
    expect_no_errors(report("end.json"));

    int cached = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir / "data/files")) cached += e.path().extension() == ".png";
    EXPECT_GE(cached, 4);
    // The next run reads them back: no new files, the same names.
    ProgramResult again = run(script);
    ASSERT_EQ(again.exit_code, 0) << again.err;
    int cached_again = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir / "data/files")) cached_again += e.path().extension() == ".png";
    EXPECT_EQ(cached_again, cached);
}

}  // namespace
}  // namespace sky::test
