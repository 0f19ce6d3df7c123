// The cross-promotion system against a hostile server on 127.0.0.1 (started and stopped by each
// test; every answer bounded in time and size): images and catalogues that fail in every way a
// server can fail, costly images, huge catalogues and rotations through many banners. Nothing
// may crash, hang, hold up a frame, grow without bound or put raw server text in the log.
#include <chrono>
#include <numeric>

#include "ads/xpr_cache.h"
#include "ads/xpr_handler.h"
#include "engine/core/log.h"
#include "engine/core/printable.h"
#include "engine/render/texture.h"
#include "tests/ads/xpr_fixture.h"
#include "tests/support/image_bytes.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;
using Mode = HttpAnswer::Mode;

// A frame that waited on the network or decoded a costly image would take far longer (the 2048 x
// 4096 PNG took 383 ms, the 27,500-slot catalogue 5.1 s); generous for a loaded or sanitized build.
constexpr double frame_bound_seconds = 0.25;

// Drives the engine frame by frame in real time and remembers the slowest frame, so a test can
// tell work that was spread out from work that held one frame up. The tests share one order: set
// the routes, open_hostile(), make the manager, then settle_timed() before looking at any result.
class HostileServer : public XprTest {
protected:
    // Frames until done() (or the limit), keeping the longest frame.
    template <class P>
    bool run_timed(P done, double seconds = 30) {
        // The limit is real time, not game time, and it is looked at only between frames: a frame
        // that never returned would not be cut off here.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            auto t0 = std::chrono::steady_clock::now();
            engine->frame(1.0 / 60.0);
            // Only the frame itself is timed. The sleep after it gives the server and the
            // transfers time to move on without counting against the frame.
            longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Settled means that no routine is running and no request is in flight. Both are needed, since
    // a routine can be between two requests. The first frame comes before the question is asked,
    // so work that starts in a frame is not mistaken for work that is over.
    bool settle_timed() {
        engine->frame(1.0 / 60.0);
        return run_timed([&] { return engine->routines().count() == 0 && web(*engine).in_flight() == 0; });
    }
    // The failing line goes through printable(), so the test's own output does not repeat the
    // control bytes it complains of.
    void expect_printable_log(const LogCapture& log) {
        for (const LogLine& line : log.lines()) EXPECT_FALSE(has_control_bytes(line.text)) << printable(line.text);
    }
    // Short limits let answers that never end be given up after 1.5 seconds, well inside the 30
    // seconds of run_timed. They have to be set before manager() begins to fetch.
    Engine& open_hostile() {
        open();
        web(*engine).settings().connect_timeout_ms = 1000;
        web(*engine).settings().total_timeout_ms = 1500;
        return *engine;
    }
    // The maximum over the whole test, in seconds. run_timed never resets it, so a test that loops
    // over cases sets it back to 0 itself.
    double longest = 0;
};

TEST_F(HostileServer, EveryWayAnImageCanFailLeavesItsBannerEmptyAndTheGameRunning) {
    // Half of a good PNG, sent further down as an ordinary 200 answer: the transfer has nothing
    // wrong with it, so the missing end has to be noticed when the image is read.
    std::string png_cut = png_bytes(40, 40);
    png_cut.resize(png_cut.size() / 2);
    // shows is whether the banner must have its image in the end. The last four cases are good
    // images that are slow to arrive or costly to decode; without them, a system that refused
    // everything would pass.
    struct Case {
        std::string name;
        HttpAnswer answer;
        bool shows;
    } cases[] = {
        {"404", {404, "not here", "text/html"}, false},
        {"500", {500, "broken", "text/html"}, false},
        {"stall", {200, "", "image/png", Mode::Stall}, false},
        {"drop", {200, png_bytes(30, 30), "image/png", Mode::Drop}, false},
        {"endless", {200, "", "image/png", Mode::Endless}, false},
        {"redirect loop", {200, "", "image/png", Mode::RedirectLoop}, false},
        {"lying length", {200, png_bytes(10, 10), "image/png", Mode::LyingLength}, false},
        {"html", {200, "<html><body>hello</body></html>", "image/png"}, false},
        {"gif", {200, "GIF89a\x01\x00\x01\x00\x80\x00\x00", "image/gif"}, false},
        {"cut short", {200, png_cut, "image/png"}, false},
        {"claims 60000 x 60000", {200, png_claiming(60000, 60000), "image/png"}, false},
        {"4 MiB and one byte", {200, std::string(4u << 20, 'x') + "x", "image/png"}, false},
        {"trickle", {200, png_bytes(1, 1), "image/png", Mode::Trickle}, true},
        {"16-bit Paeth 2048 x 4096", {200, png_encoded({2048, 4096, 16, false, true}), "image/png"}, true},
        {"interlaced 16-bit 2048 x 2048", {200, png_encoded({2048, 2048, 16, true, true}), "image/png"}, true},
        {"progressive jpeg", {200, jpeg_encoded(1600, 1200, true), "image/jpeg"}, true},
    };
    // The index becomes a letter in the slot ids and links, from 'a' on, so the table has room for
    // 26 cases before the letters run out.
    const int n = static_cast<int>(std::size(cases));
    std::vector<CatalogueSlot> slots;
    // The case's index is its file name, which is how the checks below find their way from a
    // banner back to its case.
    for (int i = 0; i < n; ++i) server.route("/img/" + std::to_string(i) + ".png", cases[i].answer);
    // The backscreen set shows every case: one slot each, links that are no duplicates.
    for (int i = 0; i < n; ++i)
        slots.push_back({"S1" + std::string(1, static_cast<char>('a' + i)), store_link("com.fenmoor.case" + std::string(1, static_cast<char>('a' + i))),
                         "/img/" + std::to_string(i) + ".png?" + std::to_string(i)});
    open_hostile();
    // Made after the engine is open and before the manager, so it holds what the fetching logs and
    // not the start-up.
    LogCapture log;
    // With the limit at n the one set has room for every case, the failing ones included.
    auto& m = manager(serve_catalogue(slots), [&](ads::XPR_Manager& m) { m.Backscreen_AdLimit = n; });
    ASSERT_TRUE(settle_timed());
    ASSERT_TRUE(m.Backscreen_XPRReady()) << "failed images never stop a set";
    EXPECT_LT(longest, frame_bound_seconds) << "a frame waited on the network or on a decode";
    // The test's own cache object over the same folder, so the record is not taken from the
    // manager being tested.
    ads::XprCache cache(files());
    const std::set<std::string> recorded = cache.recorded();
    for (std::size_t k = 0; k < m.Backscreen_BannerImageURLs.size(); ++k) {
        const std::string& url = m.Backscreen_BannerImageURLs[k];
        // The set's order is not assumed. The case is read from the address: in "/img/7.png?7" the
        // number starts 5 characters after the start of "/img/", and stoi stops at the dot, giving
        // 7.
        int i = std::stoi(url.substr(url.find("/img/") + 5));
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(m.HasAdImage(static_cast<int>(k) + 1, true), cases[i].shows);
        // Case 7, fetched as /img/7.png?7, is looked for on disk as 7_7.png.
        const std::string file = std::to_string(i) + "_" + std::to_string(i) + ".png";
        EXPECT_EQ(fs::exists(files() / file), cases[i].shows) << "a cache file holds only an image that arrived whole";
        EXPECT_EQ(recorded.count(file) != 0, cases[i].shows);
        // Only an upper bound, as most cases fail for another reason or not at all. The loop below
        // asks for the line where it must appear.
        EXPECT_LE(log.count("image refused from " + url + ": the answer is not a PNG or JPEG image"), 1u);
    }
    // These two arrive whole with status 200, so only their content can be the reason for refusing
    // them.
    for (const char* refused : {"html", "gif"}) {
        // Found by name, so the table may be reordered, but both names must stay in it: the search
        // has no other end.
        int i = 0;
        while (cases[i].name != refused) ++i;
        // The address is given without its "?7", which still matches because contains_part looks
        // for a part of the line.
        EXPECT_TRUE(log.contains_part("image refused from " + server.url("/img/" + std::to_string(i) + ".png")));
    }
    expect_printable_log(log);
}

TEST_F(HostileServer, EveryWayACatalogueCanFailEndsItsSetQuietlyWithinBounds) {
    // The image itself is served properly, so a set that is not ready failed because of its
    // catalogue.
    serve_image("/img/a.png");
    // The drop and lying length cases send this same good text, so only its delivery is at fault.
    // The trickle case sends it slowly but whole, and its set must become ready.
    std::string good = R"({"slots":[{"slotid":"S1a","adurl":"?id=a","imgurl":"/img/a.png"}]})";
    // In a raw string the backslashes stay as they are, so the JSON carries escapes and the
    // control bytes appear only once it is parsed. Checking the received text alone would not find
    // them.
    std::string nul_and_escapes = std::string(R"({"slots":[{"slotid":"S\u001b[2J\u0000)") + R"(","adurl":"?id=a","imgurl":"/img/a.png"}]})";
    // The slot id is a plain one here, so that the odd bytes sit only in the link, which has no
    // equals sign, and in the image name.
    std::string raw_links = R"({"slots":[{"slotid":"S1a","adurl":"no-equals\u001b]0;x\u0007\u0000","imgurl":"/img/\u001b[31m.png"}]})";
    struct Case {
        std::string name;
        HttpAnswer answer;
        bool backscreen_ready;
    } cases[] = {
        {"404", {404, "", "text/html"}, false},
        {"stall", {200, "", "application/json", Mode::Stall}, false},
        {"drop", {200, good, "application/json", Mode::Drop}, false},
        {"endless", {200, "{\"slots\":[", "application/json", Mode::Endless}, false},
        {"redirect loop", {200, "", "application/json", Mode::RedirectLoop}, false},
        {"lying length", {200, good, "application/json", Mode::LyingLength}, false},
        {"trickle", {200, good, "application/json", Mode::Trickle}, true},
        {"not json", {200, "<html>\x1b[2J</html>", "text/html"}, false},
        {"escapes and NUL in a slot id", {200, nul_and_escapes, "application/json"}, false},
        {"escapes and NUL in links and names", {200, raw_links, "application/json"}, false},
        {"deeply nested", {200, std::string(100000, '[') + std::string(100000, ']'), "application/json"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is served at the same address, so the cases differ in the answer alone.
        server.route("/ad/1.json", c.answer);
        open_hostile();
        LogCapture log;
        // Otherwise one slow case would fail each case after it as well.
        longest = 0;
        auto& m = manager(server.url("/ad/1.json"), [](ads::XPR_Manager& m) { m.Backscreen_AdLimit = 1; });
        ASSERT_TRUE(settle_timed());
        EXPECT_EQ(m.Backscreen_XPRReady(), c.backscreen_ready);
        EXPECT_LT(longest, frame_bound_seconds);
        // Bounds the log for answers that are endless or nested 100,000 deep, where a line for
        // each step would flood it.
        EXPECT_LT(log.lines().size(), 20u);
        expect_printable_log(log);
    }
}

// 27,500 slots in under 1 MiB: the sets are made from the first slots, the work spread over
// frames, one log line says what was left out.
TEST_F(HostileServer, AHugeCatalogueCostsLittleAndLogsOneLine) {
    serve_image("/img/a.png");
    std::string text = R"({"slots":[)";
    // The slot id repeats but the links run from =00000 to =27499, so no two are equal. The first
    // entry is 32 characters and each later one 33 with its comma: 907,511 in all with the 12
    // around them, under the 1,048,576 checked below.
    for (int i = 0; i < 27500; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "%05d", i);
        text += std::string(i ? "," : "") + R"({"slotid":"1a","adurl":"=)" + id + R"("})";
    }
    text += "]}";
    ASSERT_LT(text.size(), 1u << 20);
    server.route("/ad/1.json", {200, text, "application/json"});
    open_hostile();
    LogCapture log;
    // isAd1 brings in a main set too, so both sets are made from the same long list.
    auto& m = manager(server.url("/ad/1.json"), [](ads::XPR_Manager& m) { m.isAd1 = true; });
    ASSERT_TRUE(settle_timed());
    ASSERT_TRUE(m.Main_XPRReady());
    ASSERT_TRUE(m.Backscreen_XPRReady());
    EXPECT_EQ(m.Backscreen_BannerURLs.size(), ads::XPR_Manager::max_catalogue_slots);
    EXPECT_LT(longest, frame_bound_seconds);
    // Each line that is not at Debug level adds one; Debug lines are left out of the count.
    std::size_t info_and_worse = 0;
    for (const LogLine& l : log.lines()) info_and_worse += l.level != LogLevel::Debug;
    EXPECT_LT(info_and_worse, 40u) << "no log line for each slot";
    EXPECT_EQ(log.count("XPR: the backscreen catalogue " + server.url("/ad/1.json") + " has 27500 slots; the first 500 are used"), 1u);
    // Both sets are made again, which gives the message a chance to repeat; its count must still
    // be 1.
    m.ResetMainBanners();
    m.ResetBackscreenBanners();
    ASSERT_TRUE(settle_timed());
    EXPECT_EQ(log.count("XPR: the backscreen catalogue " + server.url("/ad/1.json") + " has 27500 slots; the first 500 are used"), 1u)
        << "once a run, not at every reset";
}

// A rotation through 240 banners, 40 times: memory holds what the sets show plus the budget, the
// disk what its budget allows, whatever the number of images seen.
TEST_F(HostileServer, RotatingThroughManyBannersKeepsMemoryAndDiskWithinTheirBudgets) {
    const std::string image = png_bytes(64, 64);  // 16 KiB of pixels, a few hundred bytes on disk
    std::vector<CatalogueSlot> slots;
    // 8 screens of 30 make 240 banners. The letters start again after 26, so k = 26 reuses the id
    // of k = 0, while links and image paths stay different.
    for (int screen = 8; screen >= 1; --screen)
        for (int k = 0; k < 30; ++k) {
            std::string path = "/img/s" + std::to_string(screen) + "_" + std::to_string(k) + ".png";
            server.route(path, {200, image, "image/png"});
            slots.push_back({"S" + std::to_string(screen) + std::string(1, static_cast<char>('a' + k % 26)),
                             store_link("com.fenmoor.s" + std::to_string(screen) + "k" + std::to_string(k)), path + "?1"});
        }
    open_hostile();
    const std::size_t budget = 64u * 64u * 4u * 10u;  // ten idle images
    // Room for 20 of these files, against 240 different images.
    const std::uintmax_t disk = image.size() * 20;
    auto& m = manager(serve_catalogue(slots), [&](ads::XPR_Manager& m) {
        m.isAd1 = m.isAd2 = m.isAd3 = m.isAd4 = m.isAd5 = true;
        m.HeldTextureBudget = budget;
        m.CacheDiskBudget = disk;
    });
    ASSERT_TRUE(settle_timed());
    std::size_t most_held = 0;
    for (int round = 0; round < 40; ++round) {
        m.ResetMainBanners();
        m.ResetBackscreenBanners();
        ASSERT_TRUE(settle_timed()) << round;
        std::size_t held = 0;
        // An entry may have no texture and then counts as 0. Textures on show are counted along
        // with idle ones, which is why the limit below is their sum.
        for (const auto& [url, t] : m.CachedTextures) held += t ? t->pixels().size() : 0;
        most_held = std::max(most_held, held);
        std::uintmax_t on_disk = 0;
        // The record file lies in the same folder but is no image, so it is left out of the sum.
        for (const auto& e : fs::directory_iterator(files()))
            if (e.path().filename() != ads::XprCache::record_name) on_disk += e.file_size();
        // One image of leeway: the budget is 20 files and 21 still pass.
        EXPECT_LE(on_disk, disk + image.size()) << round;
    }
    // Each banner counts as a full 64 x 64 image of 16,384 bytes, using the set sizes after the
    // last round.
    const std::size_t shown = (m.Main_BannerTextures.size() + m.Backscreen_BannerTextures.size()) * 64u * 64u * 4u;
    EXPECT_LE(most_held, shown + budget);
    // With few images fetched the budgets would never be under pressure and the limits above would
    // prove nothing.
    EXPECT_GT(server.requests().size(), 100u) << "the rotation did see many images";
}

}  // namespace
}  // namespace sky::test
