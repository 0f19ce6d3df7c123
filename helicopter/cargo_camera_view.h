#pragma once
// A viewpoint rule on the chase camera beside the one that keeps it out of walls: while the
// helicopter seeks or carries cargo on its rope, the camera rises, pulls back and pitches down,
// so the hook and the crate under it stay on screen. It eases back when the rope is put away.
#include "engine/reflect/type_builder.h"

namespace sky::helicopter {

class ChaseCameraClearance;

class CargoCameraView : public Component {
    SKY_COMPONENT(CargoCameraView)
public:
    float Lift = 8;          // metres higher on the rig
    float PullBack = 7;      // metres further behind
    float ExtraPitch = 22;   // degrees more nose-down
    float BlendTime = 0.8f;  // seconds to ease in or out

    void start() override;
    void update() override;
    static void declare(TypeBuilder<CargoCameraView>& t);

    // How far into the cargo view the camera is, 0 to 1.
    float blend() const { return blend_; }

private:
    Vec3 base_position_{0, 0, 0};
    Quat base_rotation_{1, 0, 0, 0};
    float blend_ = 0;
};

}  // namespace sky::helicopter
