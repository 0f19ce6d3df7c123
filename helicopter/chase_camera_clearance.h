#pragma once
// A viewpoint rule on the chase camera, on top of its rig's FollowTargetCamera: when a building
// or anything else solid stands between the helicopter and the camera's place behind it, the
// camera moves in front of it, along the line to the helicopter, so the view never ends up
// inside a wall. With the line clear it is back at its own place on the rig.
#include "engine/reflect/type_builder.h"

namespace sky::helicopter {

class ChaseCameraClearance : public Component {
    SKY_COMPONENT(ChaseCameraClearance)
public:
    float Margin = 0.6f;        // metres kept between the camera and the surface in the way
    float TargetLift = 1.0f;    // the line starts this far above the helicopter's origin

    void start() override;
    void late_update() override;
    // Moves the camera's own place on the rig (another viewpoint rule's choice).
    void set_place(const Vec3& local) { offset_ = local, placed_ = true; }
    static void declare(TypeBuilder<ChaseCameraClearance>& t);

private:
    Vec3 offset_{0, 0, 0};  // the camera's own place on the rig
    bool placed_ = false;   // set_place came before start
};

}  // namespace sky::helicopter
