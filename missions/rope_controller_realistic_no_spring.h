#pragma once
// A straight rope of fixed points: at start, 15 sections hang from whatTheRopeIsConnectedTo
// straight down, ropeSectionLength apart (section 0 at the top), and stay where they were made.
// Every frame the rope is drawn and the hanging object is put on the last section, facing the
// one above it.
//
// Content fields, in order: whatTheRopeIsConnectedTo, whatIsHangingFromTheRope (objects),
// lineRenderer (taken at start), allRopeSections (list of {pos, oldPos}), ropeSectionLength
// (0.5 m).
#include <vector>

#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"
#include "engine/render/line_renderer.h"

namespace sky::missions {

class RopeControllerRealisticNoSpring : public Component {
    SKY_COMPONENT(RopeControllerRealisticNoSpring)
public:
    struct RopeSection {
        Vec3 pos{0, 0, 0};
        Vec3 oldPos{0, 0, 0};
        RopeSection() = default;
        explicit RopeSection(const Vec3& p) : pos(p), oldPos(p) {}
        static const RopeSection zero;
    };

    static constexpr int section_count = 15;

    Ref<GameObject> whatTheRopeIsConnectedTo;
    Ref<GameObject> whatIsHangingFromTheRope;
    Ref<LineRenderer> lineRenderer;
    std::vector<RopeSection> allRopeSections;
    float ropeSectionLength = 0.5f;

    void start() override;
    void update() override;

    static void declare(TypeBuilder<RopeControllerRealisticNoSpring>& t);
};

}  // namespace sky::missions

namespace sky {

template <>
struct StructInfo<missions::RopeControllerRealisticNoSpring::RopeSection> {
    using S = missions::RopeControllerRealisticNoSpring::RopeSection;
    static void declare(StructBuilder<S>& s) {
        SKY_FIELD(s, pos);
        SKY_FIELD(s, oldPos);
    }
};

}  // namespace sky
