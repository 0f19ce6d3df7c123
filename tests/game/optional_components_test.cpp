// Calls into managers a scene may leave out: made when the manager is there, skipped otherwise.
#include <gtest/gtest.h>

#include "hub/optional_components.h"
#include "tests/game/game_fixture.h"

namespace sky::test {

// Stands in for a manager of another part of the game.
class ShellProbeManager : public Component {
    SKY_COMPONENT(ShellProbeManager)
public:
    int calls = 0;
    void Rotate() { ++calls; }
    static void declare(TypeBuilder<ShellProbeManager>& t) { SKY_METHOD(t, Rotate); }
};
SKY_REGISTER_COMPONENT(ShellProbeManager)

namespace {

using OptionalManagers = GameFixture;

TEST_F(OptionalManagers, CalledWhenPresentSkippedWhenAbsent) {
    begin();
    EXPECT_FALSE(hub::call_if_present(engine, "ShellProbeManager", "Rotate"));
    EXPECT_FALSE(hub::call_if_present(engine, "NoSuchManagerType", "Rotate"));
    GameObject& holder = engine.create_object("Managers");
    auto& probe = engine.create_object("Probe", &holder, false).add_component<ShellProbeManager>();
    EXPECT_EQ(hub::find_component_by_type(engine, "ShellProbeManager"), &probe) << "inactive ones count too";
    EXPECT_TRUE(hub::call_if_present(engine, "ShellProbeManager", "Rotate"));
    EXPECT_EQ(probe.calls, 1);
    // The shell's own calls run whether or not the ad and cross-promotion managers exist.
    ch->GoToGarage();
    ch->Play();
    step(200);
    ch->Continue();
    EXPECT_TRUE(on("GamePlay"));
}

}  // namespace
}  // namespace sky::test
