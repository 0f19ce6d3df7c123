// The player's display, accessibility and controller settings as stored: every kind of setting
// (a switch, a choice from a list, a percentage on steps) reads its default from a fresh store
// and from each bad stored value (out of range, between steps, the extremes, not an integer at
// all), and what it was set to otherwise. The controller's stick shaped by dead zone,
// sensitivity and invert, and at the defaults left as it is.
#include <climits>
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/services/store.h"
#include "hub/player_settings.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

namespace s = hub::settings;

void raw_sql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

TEST(PlayerSettings, EachKindReadsItsDefaultFromEveryBadValue) {
    struct Case {
        const IntSetting* setting;
        std::vector<int> good, bad;
    };
    const Case cases[] = {
        {&s::HighContrast, {0, 1}, {-1, 2, 10, INT_MIN, INT_MAX}},
        {&s::Vsync, {0, 1}, {-1, 2, INT_MAX}},
        {&s::InvertStick, {0, 1}, {2, -7}},
        {&s::WindowSize, {0, 1, 5}, {-1, 6, 1000, INT_MIN}},
        {&s::FpsCap, {0, 2, 4}, {-1, 5, 60, 144}},  // a choice is its place in the list, not the rate
        {&s::RenderScale, {50, 70, 100}, {0, 40, 45, 55, 99, 101, 110, INT_MAX}},
        {&s::TextSize, {100, 130, 150}, {90, 105, 151, 160, 1000}},
        {&s::StickSensitivity, {50, 110, 200}, {49, 55, 210, 0}},
        {&s::StickDeadZone, {4, 12, 40}, {0, 2, 13, 44, -4}},
    };
    TempDir dir;
    const auto file = dir / "store.sqlite3";
    for (const Case& c : cases) {
        const IntSetting& set = *c.setting;
        {
            Store fresh(dir / "fresh.sqlite3");
            EXPECT_EQ(set.read(fresh), set.fallback) << set.key;
        }
        for (int v : c.good) {
            Store store(file);
            store.set_int(set.key, v);
            EXPECT_EQ(set.read(store), v) << set.key << " " << v;
        }
        for (int v : c.bad) {
            Store store(file);
            store.set_int(set.key, v);
            EXPECT_EQ(set.read(store), set.fallback) << set.key << " " << v;
        }
        // Not a 32-bit integer at all: a hand-edited store or another program's value.
        for (const char* raw : {"'wide'", "4.5", "5000000000", "x'00ff'"}) {
            raw_sql(file, "INSERT OR REPLACE INTO ints (key, value) VALUES ('" + std::string(set.key) + "', " + raw + ")");
            Store store(file);
            EXPECT_EQ(set.read(store), set.fallback) << set.key << " " << raw;
        }
    }
}

TEST(PlayerSettings, SteppingStaysOnTheStepsAndInsideTheRange) {
    EXPECT_EQ(s::RenderScale.stepped(100, 1), 100);
    EXPECT_EQ(s::RenderScale.stepped(100, -1), 90);
    EXPECT_EQ(s::RenderScale.stepped(50, -1), 50);
    EXPECT_EQ(s::RenderScale.stepped(55, 1), 100) << "a bad value steps from the default";
    EXPECT_EQ(s::StickDeadZone.stepped(12, 2), 20);
    EXPECT_EQ(s::FpsCap.stepped(4, 1), 4);
    EXPECT_EQ(s::TextSize.stepped(100, 100), 150);
}

TEST(PlayerSettings, TheStickIsShapedByDeadZoneSensitivityAndInvert) {
    struct Case {
        s::StickShape shape;
        float sdl_x, sdl_y, x, forward;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {{0.12f, 1, false}, 0, 0, 0, 0},
        {{0.12f, 1, false}, 0.1f, 0, 0, 0},            // inside the dead zone: let go
        {{0.12f, 1, false}, 0.08f, 0.08f, 0, 0},
        {{0.12f, 1, false}, 0.5f, -1, 0.5f, 1},        // the defaults: the stick as it is (SDL's up is forward)
        {{0.12f, 1, true}, 0, -1, 0, -1},              // inverted: up pulls back
        {{0.12f, 1, true}, 0.3f, 0.4f, 0.3f, 0.4f},
        {{0.2f, 1, false}, 0.21f, 0, 0.21f, 0},        // just past a bigger dead zone
        {{0.2f, 1, false}, 0.19f, 0, 0, 0},
        {{0.2f, 2, false}, 0.6f, 0.3f, 1, -0.6f},      // twice as sensitive: full at half way
        {{0.2f, 0.5f, false}, 1, -1, 0.5f, 0.5f},      // half: never more than half
        {{0.12f, 1, false}, 1, 1, 1, -1},              // a corner is full on both axes
        {{0.12f, 1, false}, nan, 0.5f, 0, -0.5f},      // a broken axis reads as centred
    };
    for (const Case& c : cases) {
        float x = 9, forward = 9;
        s::shape_stick(c.shape, c.sdl_x, c.sdl_y, x, forward);
        EXPECT_NEAR(x, c.x, 1e-5f) << c.sdl_x << "," << c.sdl_y;
        EXPECT_NEAR(forward, c.forward, 1e-5f) << c.sdl_x << "," << c.sdl_y;
    }
    TempDir dir;
    Store store(dir / "store.sqlite3");
    store.set_int(s::StickDeadZone.key, 20);
    store.set_int(s::StickSensitivity.key, 150);
    store.set_int(s::InvertStick.key, 1);
    const s::StickShape read = s::stick_shape(store);
    EXPECT_FLOAT_EQ(read.dead_zone, 0.2f);
    EXPECT_FLOAT_EQ(read.sensitivity, 1.5f);
    EXPECT_TRUE(read.invert);
}

}  // namespace
}  // namespace sky::test
