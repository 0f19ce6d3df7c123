// A large guide shrinks as the main camera comes close and is back to its own size further away.
#include "engine/core/game_object.h"
#include "tests/world/world_fixture.h"
#include "world/shrink_near_camera.h"

namespace sky::world_test {
using namespace sky::world;
namespace {

// The expected share is distance over 20, held between 0.2 and 1: 10 gives 0.5, 2 gives 0.1 raised
// to 0.2, and 40 gives 2 cut to 1.
TEST(ShrinkNearCamera, ShareOfItsOwnSizeByDistance) {
    struct Case {
        float distance, expected;
    };
    for (const Case& c : {Case{40, 1}, Case{20, 1}, Case{10, 0.5f}, Case{2, 0.2f}, Case{0, 0.2f}}) {
        SCOPED_TRACE(c.distance);
        EXPECT_FLOAT_EQ(shrink_scale(c.distance, 20, 0.2f), c.expected);
    }
    EXPECT_FLOAT_EQ(shrink_scale(5, 0, 0.2f), 1) << "no distance set: always full size";
}

class ShrinkNear : public WorldTest {};

TEST_F(ShrinkNear, FollowsTheMainCameraFromItsOwnScale) {
    // The uneven scale shows that all axes shrink by the same share. Shares of 0.5 and 0.25 are
    // exact in binary, so the checks can compare with EXPECT_EQ.
    load(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Arrow", "position": [0, 0, 30], "scale": [2, 2, 4],
       "components": [{"type": "ShrinkNearCamera", "fields": {"FullSizeAt": 20, "MinScale": 0.25}}]}]})");
    GameObject& cam = *engine.find("/Cam");
    GameObject& arrow = *engine.find("/Arrow");
    steps();
    EXPECT_EQ(arrow.transform().local_scale(), Vec3(2, 2, 4)) << "30 m away: its own size";
    cam.transform().set_position({0, 0, 20});
    steps();
    EXPECT_EQ(arrow.transform().local_scale(), Vec3(1, 1, 2)) << "10 m away: half";
    // 1 / 20 is 0.05, below MinScale, so 0.25 applies to the loaded (2, 2, 4).
    cam.transform().set_position({0, 0, 29});
    steps();
    EXPECT_EQ(arrow.transform().local_scale(), Vec3(0.5f, 0.5f, 1)) << "1 m away: its smallest";
    // Growing back to (2, 2, 4) shows that shares apply to the loaded scale and do not build up
    // from frame to frame.
    cam.transform().set_position({0, 0, -50});
    steps();
    EXPECT_EQ(arrow.transform().local_scale(), Vec3(2, 2, 4)) << "back to its own size";
}

}  // namespace
}  // namespace sky::world_test
