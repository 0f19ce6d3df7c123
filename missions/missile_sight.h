#pragma once
// The missile sight: a gimbal on the helicopter's missile spot. While an AI helicopter is within
// a cone ahead it turns the spot toward the point where a missile fired now would meet it (a
// missile hangs for its launch delay, then flies straight at its speed), and back to straight
// ahead otherwise. Once the spot points there it is locked: a shot fired then hits a target that
// holds its course, and a tone says so.
#include <optional>

#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"

namespace sky {
class AudioSource;
}

namespace sky::missions {

// The time after firing at which a missile that hangs `delay` seconds and then flies at `speed`
// meets a target now at `offset` from the launch point and moving at `velocity`; none when it
// never catches it.
std::optional<float> intercept_time(Vec3 offset, Vec3 velocity, float delay, float speed);

class MissileSight : public Component {
    SKY_COMPONENT(MissileSight)
public:
    float ConeAngle = 12;      // degrees off the nose within which a target is tracked
    float Range = 400;         // metres
    float GimbalLimit = 20;    // degrees the spot may turn off the nose
    float SlewRate = 120;      // degrees a second
    float LockAngle = 0.6f;    // degrees between the spot and the lead that count as on it
    float ToneInterval = 0.5f; // seconds between lock tones while it holds
    Ref<AudioSource> Tone;     // plays the lock tone

    // What the HUD reads.
    bool Tracking = false;
    bool Locked = false;
    Vec3 LeadPoint{0, 0, 0};
    float LockedFor = 0;  // seconds the lock has held

    void awake() override;
    void late_update() override;
    static void declare(TypeBuilder<MissileSight>& t);

private:
    // The nearest AI helicopter within the cone, or null.
    GameObject* find_target(const Vec3& from, const Vec3& nose) const;
    void slew_toward(const Quat& wanted, float dt);

    Quat rest_local_{1, 0, 0, 0};
    Ref<GameObject> target_;
    Vec3 target_last_{0, 0, 0};
    Vec3 target_velocity_{0, 0, 0};
    bool have_last_ = false;
    float tone_wait_ = 0;
};

}  // namespace sky::missions
