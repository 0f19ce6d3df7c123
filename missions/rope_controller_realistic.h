#pragma once
// A hanging rope as a chain of point masses joined by damped springs. The top section follows
// whatTheRopeIsConnectedTo; the hanging object's rigid-body mass loads the lowest section, and
// the object is put on that section every fixed step, facing up the rope. Each fixed step advances
// the chain with a predictor-corrector step, then holds every segment within 10 % of its rest
// length (a rope bunching over a load never pushes the hook away), then, while the hook holds a
// load, lifts any section that went into the ground back onto it (the hook by as much as its
// load hangs below it). A hook with a load turns at a hook's pace and stays upright under a
// slack rope. The rope is drawn with the line renderer on the same object.
//
// Content fields, in order: whatTheRopeIsConnectedTo, whatIsHangingFromTheRope (objects),
// lineRenderer (taken at start), allRopeSections (list of {pos, vel}; index 0 is the lowest),
// ropeSectionLength (1 m), kRope (40), dRope (2), aRope (0.05), mRopeSection (0.2 kg).
#include <vector>

#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"
#include "engine/render/line_renderer.h"

namespace sky::missions {

class RopeControllerRealistic : public Component {
    SKY_COMPONENT(RopeControllerRealistic)
public:
    struct RopeSection {
        Vec3 pos{0, 0, 0};  // world space
        Vec3 vel{0, 0, 0};  // metres per second
        RopeSection() = default;
        explicit RopeSection(const Vec3& p) : pos(p) {}
        static const RopeSection zero;
    };

    static constexpr int section_count = 7;
    static constexpr float stretch_max = 1.1f;  // of the rest length
    static constexpr float stretch_min = 0.9f;
    // Radians a second a hook with a load on it turns at most.
    static constexpr float loaded_hook_turn_rate = 2;

    Ref<GameObject> whatTheRopeIsConnectedTo;
    Ref<GameObject> whatIsHangingFromTheRope;
    Ref<LineRenderer> lineRenderer;
    std::vector<RopeSection> allRopeSections;
    float ropeSectionLength = 1;
    float kRope = 40;
    float dRope = 2;
    float aRope = 0.05f;
    float mRopeSection = 0.2f;

    void start() override;
    void fixed_update() override;
    void update() override;

    // One step of dt seconds; the fixed step runs it with the engine's fixed step.
    void simulate(float dt);
    // (n - 1) x ropeSectionLength, and the sum of the distances between neighbours.
    float wanted_length() const;
    float actual_length() const;

    static void declare(TypeBuilder<RopeControllerRealistic>& t);

private:
    void accelerations(const std::vector<RopeSection>& sections, std::vector<Vec3>& out);
    void apply_stretch_limits();
    bool settings_usable();
    void hang_straight(const Vec3& top);
    // Puts the hanging object on the rope's end, facing up the rope.
    void hang_hook();
    // While the hook holds a load: no section sinks into the ground, and the hook stays high
    // enough for its load to rest on it.
    void rest_on_ground();

    float load_mass_ = 0;  // the hanging object's mass during a step
    Ref<GameObject> load_;   // the hook's load when last seen, and how far it reaches below the hook
    float load_depth_ = 0;
    bool hook_resting_ = false;  // the last step held the hook up over the ground
    bool reported_ = false;
    // Reused every step.
    std::vector<RopeSection> predicted_, corrected_;
    std::vector<Vec3> accel_, accel_predicted_, springs_;
};

}  // namespace sky::missions

namespace sky {

template <>
struct StructInfo<missions::RopeControllerRealistic::RopeSection> {
    using S = missions::RopeControllerRealistic::RopeSection;
    static void declare(StructBuilder<S>& s) {
        SKY_FIELD(s, pos);
        SKY_FIELD(s, vel);
    }
};

}  // namespace sky
