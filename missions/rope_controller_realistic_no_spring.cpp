/*
 * Builds a rope once in start and shows it every frame in update. The list allRopeSections is what
 * links the two: start fills it downwards from the anchor's position, and update hands it to
 * draw_rope and uses its last two entries to place the hanging object.
 */
#include "missions/rope_controller_realistic_no_spring.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "missions/rope_line.h"

namespace sky::missions {

SKY_REGISTER_COMPONENT(RopeControllerRealisticNoSpring)

const RopeControllerRealisticNoSpring::RopeSection RopeControllerRealisticNoSpring::RopeSection::zero{};

void RopeControllerRealisticNoSpring::declare(TypeBuilder<RopeControllerRealisticNoSpring>& t) {
    SKY_FIELD(t, whatTheRopeIsConnectedTo);
    SKY_FIELD(t, whatIsHangingFromTheRope);
    SKY_FIELD(t, lineRenderer);
    SKY_FIELD(t, allRopeSections);
    SKY_FIELD(t, ropeSectionLength);
}

void RopeControllerRealisticNoSpring::start() {
    const std::string where = "RopeControllerRealisticNoSpring on '" + game_object().path() + "'";
    // A LineRenderer on this object wins over one set in content, which serves only as the
    // fallback.
    if (auto* own = game_object().get_component<LineRenderer>()) lineRenderer = own;
    if (!lineRenderer) Log::error(where + ": no line renderer to draw with");
    if (!whatTheRopeIsConnectedTo) {
        Log::error(where + ": whatTheRopeIsConnectedTo is not set");
        return;
    }
    // A NaN or infinite length would reach every section's position, and through hang_at the
    // hanging object.
    if (!std::isfinite(ropeSectionLength)) {
        Log::error(where + ": ropeSectionLength is not finite");
        return;
    }
    Vec3 top = whatTheRopeIsConnectedTo->transform().position();
    allRopeSections.clear();
    // With the default length of 0.5 the last section, number 14, lies 7 below the anchor.
    for (int i = 0; i < section_count; ++i)
        allRopeSections.emplace_back(top - Vec3(0, ropeSectionLength * static_cast<float>(i), 0));
    hang_at(whatIsHangingFromTheRope.get(), allRopeSections.back().pos, allRopeSections[section_count - 2].pos);
}

void RopeControllerRealisticNoSpring::update() {
    // An early return from start can leave the list empty, and n - 1 would then wrap around.
    if (allRopeSections.empty()) return;
    draw_rope(lineRenderer.get(), allRopeSections);
    const std::size_t n = allRopeSections.size();
    const Vec3& end = allRopeSections[n - 1].pos;
    hang_at(whatIsHangingFromTheRope.get(), end, n > 1 ? allRopeSections[n - 2].pos : end);
}

}  // namespace sky::missions
