// The saving warning at the top of the screen: up at the first write that does not reach the disk,
// kept while anything is unsaved, and "Progress saved." once a later try (its own, every few
// seconds) gets it all there. A throwaway store (the autopilot's, a replay's) never warns.
#include "app/save_warning.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/services/store.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"

namespace sky::app {
namespace {

class SaveWarningTest : public test::EngineFixture {
protected:
    SaveWarningTest() { engine.add_system<SaveWarning>(engine); }
    // The warning's text while it shows, else "".
    std::string showing() {
        GameObject* text = engine.find("/SaveWarning/Plate/Text");
        if (!text || !text->active_in_hierarchy()) return "";
        return text->get_component<Text>()->text;
    }
    void seconds(double s) { step(static_cast<int>(s / frame_seconds + 0.5)); }
};

TEST_F(SaveWarningTest, AFullDiskIsSaidUntilALaterTrySavesEverything) {
    Store& store = engine.store();
    bool full = true;
    store.set_write_fault_for_tests([&](std::string_view) { return full; });
    step();
    EXPECT_EQ(showing(), "") << "nothing written yet";
    store.set_int("Cash", 700);
    step();
    EXPECT_EQ(showing(), "Progress cannot be saved: write refused (fault injected). The game keeps trying.");
    seconds(SaveWarning::retry_seconds + 1);
    EXPECT_NE(showing(), "") << "still full: still said";
    EXPECT_EQ(store.unsaved_count(), 1u);
    full = false;  // the disk has room again; no new write comes
    seconds(SaveWarning::retry_seconds + 0.1);
    EXPECT_EQ(showing(), "Progress saved.");
    EXPECT_EQ(store.unsaved_count(), 0u);
    EXPECT_EQ(Store(store.file()).get_int("Cash", 0), 700) << "on disk";
    seconds(SaveWarning::saved_note_seconds + 0.1);
    EXPECT_EQ(showing(), "");
}

TEST_F(SaveWarningTest, AThrowawayStoreNeverWarns) {
    engine.replace_store(Store::in_memory());
    engine.store().set_int("Cash", 700);
    step(2);
    EXPECT_EQ(showing(), "");
    EXPECT_EQ(engine.store().saving_problem(), "");
}

}  // namespace
}  // namespace sky::app
