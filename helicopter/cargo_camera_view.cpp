/*
 * Eases the camera between its starting local pose and a raised, pulled back, pitched down one
 * while a cargo mission runs with the rope showing. Each update moves blend_ towards 0 or 1 and
 * rebuilds the pose from the base taken in start(), so offsets do not pile up.
 */
#include "helicopter/cargo_camera_view.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "helicopter/chase_camera_clearance.h"
#include "hub/game_hub.h"
#include "hub/mission_table.h"
#include "hub/showing.h"

namespace sky::helicopter {

SKY_REGISTER_COMPONENT(CargoCameraView)

void CargoCameraView::declare(TypeBuilder<CargoCameraView>& t) {
    SKY_FIELD(t, Lift);
    SKY_FIELD(t, PullBack);
    SKY_FIELD(t, ExtraPitch);
    SKY_FIELD(t, BlendTime);
}

void CargoCameraView::start() {
    base_position_ = transform().local_position();
    base_rotation_ = transform().local_rotation();
}

void CargoCameraView::update() {
    const hub::GameHub* hub = hub::GameHub::current;
    const bool cargo = hub && hub::GameHub::mission_continue &&
                       hub::mission_facts(hub->mission_no).kind == hub::MissionKind::Cargo && hub::showing(hub->Rope);
    const float dt = engine().time().delta_time();
    // At 0.8 s and a 0.02 s frame the step is 0.025, or 40 frames; a BlendTime of 0 switches at
    // once.
    const float step = BlendTime > 0 ? dt / BlendTime : 1.0f;
    blend_ = std::clamp(blend_ + (cargo ? step : -step), 0.0f, 1.0f);
    // Eased, so the move starts and ends gently.
    const float s = blend_ * blend_ * (3 - 2 * blend_);
    const Vec3 place = base_position_ + Vec3(0, Lift, -PullBack) * s;
    // ChaseCameraClearance rewrites the local position in its late_update, so a place set directly
    // would be lost.
    if (auto* clearance = game_object().get_component<ChaseCameraClearance>()) clearance->set_place(place);
    else transform().set_local_position(place);
    transform().set_local_rotation(base_rotation_ * quat_from_euler(Vec3(ExtraPitch * s, 0, 0)));
}

}  // namespace sky::helicopter
