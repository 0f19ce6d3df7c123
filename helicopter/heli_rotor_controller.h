#pragma once
// A rotor of a flyable helicopter: its spin speed, set by the flight model, and its solid and
// motion-blurred blade models.
#include <string>
#include <vector>

#include "engine/reflect/type_builder.h"

namespace sky::helicopter {

class HelicopterController;

class HeliRotorController : public Component {
    SKY_COMPONENT(HeliRotorController)
public:
    enum class Axis : std::int32_t { X = 0, Y = 1, Z = 2 };

    Axis RotateAxis = Axis::X;
    float _rotarSpeed = 0;  // degrees per second, 0..3000
    Ref<GameObject> BlurBlades;
    Ref<GameObject> MainBlades;
    Ref<GameObject> HitParticles;
    bool MainRotor = false;
    Ref<HelicopterController> HC;
    float rotateDegree = 0;
    Vec3 OriginalRotate{0, 0, 0};

    float RotarSpeed() const { return _rotarSpeed; }
    void RotarSpeed(float value);
    void MainBladesShow();
    void BlurBladesShow();
    // Rotor-strike particles; the main rotor only.
    void Hit();
    void HitOff();
    void HitPosition(const Vec3& world_point);

    void start() override;
    void update() override;
    void on_disable() override;

    static void declare(TypeBuilder<HeliRotorController>& t);
};

}  // namespace sky::helicopter

template <>
struct sky::EnumNames<sky::helicopter::HeliRotorController::Axis> {
    static std::vector<std::string> names() { return {"X", "Y", "Z"}; }
};
