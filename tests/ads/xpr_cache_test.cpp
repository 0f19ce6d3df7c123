// Banner images: memory, cache file, network in that order; cache file names; the clean-up; and
// a hostile catalogue that tries to reach outside the cache folder.
#include <fstream>

#include "ads/xpr_addresses.h"
#include "ads/xpr_cache.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "tests/ads/xpr_fixture.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Names are relative to the folder and sorted, since the file system gives them in no fixed order;
// the record's leading dot puts it before names that start with a letter. A missing folder gives
// an empty list. Links to folders are listed but not entered.
std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(folder, ec)) out.push_back(e.path().lexically_relative(folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

// A cache name is the last part of the path with _timestamp put before its last dot: a.b.jpg?1
// gives a.b_1.jpg, and with no dot it goes at the end. The timestamp is the leading number after
// the first question mark, so 12?34 gives 12; text, or a number too large for an int, gives 0.
TEST(XprAddresses, CacheNamesAndTimestamps) {
    struct Case {
        std::string address;
        int timestamp;
        std::string full_name;
        bool plain;
    } cases[] = {
        {"http://h/img/car.png?1593", 1593, "car_1593.png", true},
        {"http://h/img/car.png", 0, "car_0.png", true},
        {"http://h/img/car.png?abc", 0, "car_0.png", true},
        {"http://h/img/car.png?12?34", 12, "car_12.png", true},
        {"http://h/img/car.png?-7", -7, "car_-7.png", true},
        {"http://h/img/car.png?99999999999", 0, "car_0.png", true},
        {"http://h/img/banner?5", 5, "banner_5", true},
        {"http://h/img/a.b.jpg?1", 1, "a.b_1.jpg", true},
        {"http://h/img/", 0, "_0", false},
        {"http://h/img/..", 0, "._0.", false},
        {"http://h/img/..%2F..%2Fstore.sqlite3", 0, "..%2F..%2Fstore_0.sqlite3", false},
        {"http://h/img/.hidden.png", 0, ".hidden_0.png", false},
        {"http://h/img/a\\..\\b.png", 0, "a\\..\\b_0.png", false},
        {"http://h/img/a\nb.png", 0, "a\nb_0.png", false},
        {"http://h/img/" + std::string(200, 'x') + ".png", 0, std::string(200, 'x') + "_0.png", false},
    };
    // A name that is not plain is still built, but must not be used for a file. Among those are an
    // empty stem, a leading dot, backslashes, a very long stem and a line break, which would split
    // an entry in the record of one name per line.
    for (const Case& c : cases) {
        std::string base = ads::base_image_url(c.address);
        EXPECT_EQ(ads::image_timestamp(c.address), c.timestamp) << c.address;
        ads::CacheName n = ads::cache_name(base, ads::image_timestamp(c.address));
        EXPECT_EQ(n.full_name, c.full_name) << c.address;
        EXPECT_EQ(n.plain, c.plain) << c.address;
    }
}

// Web addresses pass whatever the case of their scheme; file addresses pass only when they lead to
// something below the assets folder. The images named here do not exist, so the answer does not
// depend on the file being there.
TEST(XprAddresses, ImageAddressesAreWebOrInsideTheAssets) {
    TempDir dir;
    fs::create_directories(dir / "assets/ad/img");
    fs::create_directories(dir / "elsewhere");
    // An address through this link reads as if it were inside the assets but ends up in the
    // elsewhere folder, so comparing the text of the paths is not enough.
    fs::create_symlink(dir / "elsewhere", dir / "assets/ad/link");
    const fs::path assets = dir / "assets";
    const std::string a = "file://" + assets.string();
    struct Case {
        std::string address;
        bool allowed;
    } cases[] = {
        {"http://h/img/a.png?1", true},
        {"HTTPS://h/img/a.png", true},
        {a + "/ad/img/a.png?1", true},
        {"file:///" + assets.string() + "/ad/img/a.png", true},
        {a + "/ad/img/../../ad/img/a.png", true},
        {a + "/ad/img/../../../elsewhere/x.png", false},
        {a + "/ad/link/x.png", false},
        {a, false},
        {"file:///etc/passwd", false},
        {"file://" + (dir / "assets-other/x.png").string(), false},
        {"ftp://h/a.png", false},
        {"javascript:alert(1)", false},
        {"img/a.png", false},
    };
    // The assets-other case begins with the same characters as the assets folder, so a check on
    // the bare prefix would let it in. Dots that climb and come back inside are accepted; dots
    // that end outside are not.
    for (const Case& c : cases) EXPECT_EQ(ads::image_address_allowed(c.address, assets), c.allowed) << c.address;

    // A relative address replaces the last part of the catalogue's address, one with a leading
    // slash replaces its whole path, and one with a scheme of its own is taken as it stands.
    EXPECT_EQ(ads::resolve_against("http://h:1/ad/1.json", "img/a.png?2"), "http://h:1/ad/img/a.png?2");
    EXPECT_EQ(ads::resolve_against("http://h:1/ad/1.json", "/img/a.png"), "http://h:1/img/a.png");
    EXPECT_EQ(ads::resolve_against("file:///x/ad/1.json", "img/a.png"), "file:///x/ad/img/a.png");
    EXPECT_EQ(ads::resolve_against("file:///x/ad/1.json", "https://cdn/a.png"), "https://cdn/a.png");
}

// The first run fills the cache from the server and the second has to do without it. Request
// counts show where the images came from, and the differing image sizes show which of the two was
// used.
TEST_F(XprTest, NetworkImagesAreCachedAndReadBackFromTheFileOnTheNextRun) {
    serve_image("/img/car.png", 12, 5);
    // Made 30x30 so that it can be told from the 12x5 image of the same name: a width of 12 later
    // on means that the cache file was used.
    serve_image("/other/img/car.png", 30, 30);
    std::string cat = serve_catalogue({{"S1a", "?id=a", "/img/car.png?1593"}, {"S1b", "?id=b", "/img/car.png?1593"},
                                       {"S1c", "?id=c", "/img/car.png?1593"}});
    ASSERT_TRUE(both_ready(manager(cat)));
    EXPECT_EQ(server.count("/img/car.png?1593"), 1) << "the full address goes to the network, once for both sets";
    const fs::path car = files() / "car_1593.png";
    ASSERT_TRUE(fs::exists(car));
    EXPECT_EQ(read_file(car), png_bytes(12, 5)) << "the bytes as served";

    // An old cache date: the next run reads the file and writes a fresh date.
    auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 20);
    // Dated back by hand, as the file has only just been written and a renewed date could not be
    // told from the first one.
    fs::last_write_time(car, old);
    const int car_requests = server.count("/img/car.png?1593");
    // The same file name and timestamp in another folder shares the cache file.
    std::string cat2 = serve_catalogue({{"S1a", "?id=a", "/img/car.png?1593"}, {"S1b", "?id=b", "/other/img/car.png?1593"},
                                        {"S1c", "?id=c", "/img/car.png?1593"}});
    open();
    LogCapture log;
    auto& second = manager(cat2);
    ASSERT_TRUE(both_ready(second));
    EXPECT_EQ(server.count("/img/car.png?1593"), car_requests) << "read from the cache file";
    EXPECT_EQ(server.count("/other/img/car.png?1593"), 0);
    EXPECT_TRUE(log.contains("LocalName: " + car.string()));
    // The old date lies 20 days back, so a file dated afresh in the second run is past the 19 day
    // mark, while one left alone is not.
    EXPECT_GT(fs::last_write_time(car), old + std::chrono::hours(24 * 19));
    // The image from the other folder must be 12 wide as well, since its name and timestamp lead
    // to the same car_1593.png.
    for (std::size_t i = 0; i < second.Backscreen_BannerImageURLs.size(); ++i) {
        ASSERT_TRUE(second.Backscreen_BannerTextures[i]);
        EXPECT_EQ(second.Backscreen_BannerTextures[i]->width(), 12) << second.Backscreen_BannerImageURLs[i];
    }
}

// The number after the question mark is part of the file name, so a new version is a new file,
// car_2.png, and nothing overwrites car_1.png. Only its age removes the old one.
TEST_F(XprTest, ANewImageVersionGetsANewFileAndTheOldOneAgesOut) {
    serve_image("/img/car.png");
    std::string v1 = serve_catalogue({{"S1a", "?id=a", "/img/car.png?1"}, {"S1b", "?id=b", "/img/car.png?1"},
                                      {"S1c", "?id=c", "/img/car.png?1"}});
    ASSERT_TRUE(both_ready(manager(v1)));
    EXPECT_TRUE(fs::exists(files() / "car_1.png"));
    std::string v2 = serve_catalogue({{"S1a", "?id=a", "/img/car.png?2"}, {"S1b", "?id=b", "/img/car.png?2"},
                                      {"S1c", "?id=c", "/img/car.png?2"}});
    open();
    ASSERT_TRUE(both_ready(manager(v2)));
    EXPECT_EQ(server.count("/img/car.png?2"), 1);
    EXPECT_TRUE(fs::exists(files() / "car_2.png"));
    EXPECT_TRUE(fs::exists(files() / "car_1.png")) << "younger than 30 days";
    auto& m = *ads::XPR_Manager::Instance;
    // Dated back 31 days, one more than the limit of 30, while car_2.png was written during this
    // test and stays.
    fs::last_write_time(files() / "car_1.png", fs::file_time_type::clock::now() - std::chrono::hours(24 * 31));
    m.CleanOldCacheData();
    EXPECT_FALSE(fs::exists(files() / "car_1.png"));
    EXPECT_TRUE(fs::exists(files() / "car_2.png"));
}

// The clean-up takes only what the manager wrote (a cache name on its record) once 30 days old,
// to the second; the player's files, links, folders and anything named outside the folder stay.
TEST_F(XprTest, CleanUpRemovesOnlyTheManagersOwnOldFilesAndNeverFollowsLinks) {
    // The catalogue is empty, so no downloaded image gets into the listing that is compared at the
    // end.
    open();
    auto& m = manager(serve_catalogue({}));
    // One fixed moment serves for the file dates and for both clean-ups. With the clock read again
    // each time, the file that is one second short of 30 days could pass the limit while the test
    // runs.
    const auto now = fs::file_time_type::clock::now();
    const auto month = std::chrono::hours(24 * 30);
    ads::XprCache cache(files());
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    std::string why;
    // Written through the cache, so the name goes on the record; the date is set afterwards
    // because the write gives the file a new one.
    auto ours = [&](const std::string& name, fs::file_time_type t) {
        ASSERT_TRUE(cache.write(name, bytes, why)) << name << ": " << why;
        fs::last_write_time(files() / name, t);
    };
    // Written past the cache, so these names are not on the record, however old the files are or
    // however much they look like cache names.
    auto theirs = [&](const fs::path& p, fs::file_time_type t) {
        write_file(p, "the player's");
        fs::last_write_time(p, t);
    };
    // The limit itself counts as old: a file of exactly 30 days goes, and one a second younger
    // stays.
    ours("exactly_30_days_1.png", now - month);
    ours("a_second_younger_2.png", now - month + 1s);
    ours("ancient_0", now - month * 10);
    ours("a.b_-7.jpg", now - month * 2);
    theirs(files() / "holiday_2019.png", now - month * 40);  // a cache name, never written by the manager
    theirs(files() / "notes.txt", now - month * 40);
    theirs(files() / "sub/deep_old_1.png", now - month * 2);
    theirs(dir / "data/beside_old_1.txt", now - month * 2);
    theirs(dir / "outside/target_1.png", now - month * 2);
    // The link carries a cache name and points to an old file outside the folder; removing or
    // following it would both show up in the checks below.
    fs::create_symlink(dir / "outside/target_1.png", files() / "link_1.png");
    fs::create_directories(files() / "folder_3.png");
    // A record that names more than the manager wrote: links, folders and paths outside.
    write_file(files() / ads::XprCache::record_name,
               read_file(files() / ads::XprCache::record_name) + "link_1.png\nfolder_3.png\nholiday_2019.png.x\n../beside_old_1.txt\n"
                                                                  "sub/deep_old_1.png\n/etc/passwd_1\n");
    // Made after the record was extended, so the added names are there for it to read.
    ads::XprCache fresh(files());
    fresh.clean(now, month);
    m.CleanOldCacheData(now);
    EXPECT_TRUE(m.CacheCleanedThisSession);
    // Of the four files written through the cache only the one a second too young is left. The
    // picture holiday_2019.png stays although the record has holiday_2019.png.x, so names have to
    // match as a whole.
    EXPECT_EQ(listing(files()), (std::vector<std::string>{".xpr-cache-record", "a_second_younger_2.png", "folder_3.png", "holiday_2019.png",
                                                          "link_1.png", "notes.txt", "sub", "sub/deep_old_1.png"}));
    EXPECT_EQ(read_file(dir / "outside/target_1.png"), "the player's");
    EXPECT_TRUE(fs::exists(dir / "data/beside_old_1.txt"));
    EXPECT_TRUE(fs::exists(engine->paths().store_file)) << "the store lives beside the cache, never in it";
    // The record is cut down too: the names of removed files and the added entries are gone, and
    // only the one remaining file of the manager is listed.
    EXPECT_EQ(ads::XprCache(files()).recorded(), (std::set<std::string>{"a_second_younger_2.png"}));
}

// A cache folder that is a link (a --data-dir over a folder with its own files/ linked in) is not
// used: nothing is read from it, written to it or removed from it.
TEST_F(XprTest, ACacheFolderThatIsALinkIsNeverUsed) {
    serve_image("/img/car.png");
    std::string cat = serve_catalogue({{"S1a", "?id=a", "/img/car.png?1"}, {"S1b", "?id=b", "/img/car.png?1"},
                                       {"S1c", "?id=c", "/img/car.png?1"}});
    open();
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    // The linked folder meets the other conditions for use and removal: a fitting cache name, an
    // entry in a record and an age of 400 days. Only its being a link can keep the picture there.
    write_file(dir / "photos/car_1.png", "the player's picture");
    write_file(dir / "photos" / ads::XprCache::record_name, "car_1.png\n");
    fs::last_write_time(dir / "photos/car_1.png", old);
    fs::remove_all(files());
    // Put in place before the manager is made, so the manager meets the link from its first look
    // at the cache.
    fs::create_directory_symlink(dir / "photos", files());
    auto& m = manager(cat);
    ASSERT_TRUE(both_ready(m));
    m.CleanOldCacheData();
    EXPECT_EQ(read_file(dir / "photos/car_1.png"), "the player's picture");
    EXPECT_EQ(listing(dir / "photos"), (std::vector<std::string>{std::string(ads::XprCache::record_name), "car_1.png"}));
    ASSERT_TRUE(m.Backscreen_BannerTextures[0]);
    // The file behind the link is plain text and no image, so a width of 8 can only come from the
    // server.
    EXPECT_EQ(m.Backscreen_BannerTextures[0]->width(), 8) << "the image still shows, from the network";
}

// The folder keeps within its size: the oldest files the manager wrote go first; the player's
// files neither count nor go.
TEST(XprCacheFolder, StaysWithinItsSizeRemovingTheOldestOfItsOwnFiles) {
    // The limit is 1000 bytes and each image has 400, so two fit. The third makes 1200 and img_0
    // goes, the fourth pushes out img_1 and the fifth img_2, which leaves img_3 and img_4. The
    // 5000 bytes of big_1.png would break the limit alone if they counted.
    TempDir dir;
    fs::create_directories(dir / "files");
    write_file(dir / "files/big_1.png", std::string(5000, 'x'));
    ads::XprCache cache(dir / "files", 1000);
    const auto now = fs::file_time_type::clock::now();
    std::string why;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(cache.write("img_" + std::to_string(i) + ".png", std::vector<std::uint8_t>(400, 1), why)) << why;
        // Gives the files dates a minute apart, from 10 minutes ago for img_0 to 6 for img_4.
        // Written in quick succession they might share a date, and which one is oldest would be
        // left to chance.
        fs::last_write_time(dir / "files" / ("img_" + std::to_string(i) + ".png"), now - std::chrono::minutes(10 - i));
    }
    EXPECT_EQ(listing(dir / "files"), (std::vector<std::string>{".xpr-cache-record", "big_1.png", "img_3.png", "img_4.png"}));
    EXPECT_FALSE(cache.write("big_1.png", {1}, why)) << "a file the manager did not write is never replaced";
    EXPECT_EQ(read_file(dir / "files/big_1.png").size(), 5000u);
}

// Only screen 1 is included, so the S1a entry gets its image and the S2a entry does not, though it
// comes first in the catalogue.
TEST_F(XprTest, OnlyTheIncludedScreensLoadTheirImages) {
    serve_image("/img/one.png");
    serve_image("/img/two.png");
    std::string cat = serve_catalogue({{"S2a", "?id=b", "/img/two.png"}, {"S1a", "?id=a", "/img/one.png"}});
    auto& m = manager(cat, [](ads::XPR_Manager& m) {
        m.includedScreenIDs = {1};
        m.Backscreen_AdLimit = 1;
    });
    ASSERT_TRUE(run_until([&] { return m.Main_XPRReady(); }));
    ASSERT_EQ(m.Main_BannerTextures.size(), 2u);
    ASSERT_TRUE(m.Main_BannerTextures[0]);
    EXPECT_EQ(m.Main_BannerTextures[0]->width(), 8);
    ASSERT_TRUE(m.Main_BannerTextures[1]);
    // The server's images are 8 wide, so a 100x100 texture cannot be two.png: the slot of a screen
    // that is not included holds a blank of that size instead of null.
    EXPECT_EQ(m.Main_BannerTextures[1]->width(), 100);
    EXPECT_EQ(m.Main_BannerTextures[1]->height(), 100);
}

// Three kinds of failure side by side: an error status, a good status with a body that is no
// image, and a PNG that claims 30000x30000 pixels. None may leave a file behind or keep the sets
// from getting ready.
TEST_F(XprTest, FailedDownloadsLeaveNoCacheFileAndUnreadableCacheFilesAreFetchedAgain) {
    server.route("/img/broken.png", {500, "<html>oops</html>", "text/html"});
    server.route("/img/garbage.png", {200, "not an image at all", "image/png"});
    server.route("/img/huge.png", {200, png_claiming(30000, 30000), "image/png"});
    serve_image("/img/good.png");
    std::string cat = serve_catalogue({{"S1a", "?id=a", "/img/broken.png?3"}, {"S1b", "?id=b", "/img/garbage.png?3"},
                                       {"S1c", "?id=c", "/img/huge.png?3"}, {"S1d", "?id=d", "/img/good.png?3"}});
    open();
    // The damaged file needs its entry in the record, because the cache does not replace a file it
    // has no record of, and the fresh download could then not be stored.
    write_file(files() / "good_3.png", "a damaged cache file");
    write_file(files() / ads::XprCache::record_name, "good_3.png\n");  // one the manager wrote
    // Four places, so that each of the four entries is tried in the back screen's set.
    auto& m = manager(cat, [](ads::XPR_Manager& m) { m.Backscreen_AdLimit = 4; });
    ASSERT_TRUE(both_ready(m));
    EXPECT_EQ(listing(files()), (std::vector<std::string>{".xpr-cache-record", "good_3.png"}));
    EXPECT_EQ(read_file(files() / "good_3.png"), png_bytes(8, 3)) << "the damaged file was replaced from the network";
    // The three failed images leave null in their slots, so only good.png is counted.
    int with_image = 0;
    for (auto& t : m.Backscreen_BannerTextures) with_image += t != nullptr;
    EXPECT_EQ(with_image, 1);
}

TEST_F(XprTest, AHostileCatalogueChangesNothingOutsideTheCacheFolder) {
    // A real PNG, so that reading it by mistake would succeed and leave a secret file in the cache
    // listing instead of failing unnoticed on the decoding.
    write_file(dir / "outside/secret.png", png_bytes(2, 2));
    write_file(dir / "assets/ad/img/ok.png", png_bytes(5, 5));
    serve_image("/img/x.png");
    server.route("/img/huge.png", {200, png_claiming(60000, 60000), "image/png"});
    const std::string secret = "file://" + (dir / "outside/secret.png").string();
    std::string cat = serve_catalogue({
        {"S1a", "?id=qa", "/img/..%2F..%2Fstore.sqlite3?1"},
        {"S1b", "?id=qb", "/img/../../../../x.png"},
        {"S1c", "?id=qc", secret + "?1"},
        {"S1d", "?id=qd", "file:///etc/passwd"},
        {"S1e", "?id=qe", "file://" + (dir / "assets/ad/img/../../../outside/secret.png").string()},
        {"S1f", "?id=qf", "/img/huge.png"},
        {"S1g", "?id=qg", "javascript:alert(1)"},
        {"S1h", "?id=qh", "file://" + (dir / "assets/ad/img/ok.png").string()},
        {"S1i", "?id=qi", "/img/" + std::string(300, 'a') + ".png"},
        {"S1j", "?id=qj", "/img/x.png"},
    });
    open();
    // Read after the engine has opened, so that the comparison covers just what the manager and
    // its catalogue do.
    std::string store_before = read_file(engine->paths().store_file);
    // Ten places for ten entries, so none is left out for lack of room and each address is put to
    // the test.
    auto& m = manager(cat, [](ads::XPR_Manager& m) { m.Backscreen_AdLimit = 10; });
    ASSERT_TRUE(settle());
    // Refused and failed images count as finished; otherwise one bad address would keep the whole
    // set from showing.
    EXPECT_TRUE(m.Backscreen_XPRReady());
    EXPECT_EQ(read_file(dir / "outside/secret.png"), png_bytes(2, 2));
    // The bytes of the file are compared above and the names here, so both a change to it and a
    // new file beside it would be noticed.
    EXPECT_EQ(listing(dir / "outside"), (std::vector<std::string>{"secret.png"}));
    EXPECT_EQ(read_file(engine->paths().store_file), store_before);
    // Only plain names from permitted addresses reach the cache: the asset image and the web one.
    EXPECT_EQ(listing(files()), (std::vector<std::string>{".xpr-cache-record", "ok_0.png", "x_0.png"}));
    // Requested (it is a 404 here), just never named in the cache; a failed image is held by
    // neither set, so each may ask once.
    EXPECT_GE(server.count("/img/" + std::string(300, 'a') + ".png"), 1);
    EXPECT_LE(server.count("/img/" + std::string(300, 'a') + ".png"), 2);
}

}  // namespace
}  // namespace sky::test
