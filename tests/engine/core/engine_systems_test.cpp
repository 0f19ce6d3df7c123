// Finding the engine's systems by type: the first of that type or derived from it, and one added
// after a lookup found none is found from then on.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "tests/support/engine_fixture.h"

namespace sky {
namespace {

struct ProbeSystem : EngineSystem {};
struct DerivedProbeSystem : ProbeSystem {};
struct OtherSystem : EngineSystem {};

using EngineSystems = test::EngineFixture;

TEST_F(EngineSystems, FoundByTypeIncludingOnesAddedAfterAMiss) {
    EXPECT_EQ(engine.system<ProbeSystem>(), nullptr);
    EXPECT_EQ(engine.system<ProbeSystem>(), nullptr) << "asked twice";
    OtherSystem& other = engine.add_system<OtherSystem>();
    DerivedProbeSystem& derived = engine.add_system<DerivedProbeSystem>();
    ProbeSystem& plain = engine.add_system<ProbeSystem>();
    EXPECT_EQ(engine.system<ProbeSystem>(), &derived) << "the first that is one";
    EXPECT_EQ(engine.system<DerivedProbeSystem>(), &derived);
    EXPECT_EQ(engine.system<OtherSystem>(), &other);
    EXPECT_EQ(engine.system<ProbeSystem>(), &derived) << "the kept answer";
    EXPECT_NE(&plain, nullptr);
}

}  // namespace
}  // namespace sky
