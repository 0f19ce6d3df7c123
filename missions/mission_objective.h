#pragma once
// What a mission asks of the player next, and the gate on its end point. A mission environment
// carries one: the end point (the finish pad) stays hidden, its trigger off, until the objective
// is met (the route's last ring passed, a released crate at rest over the drop zone, the AI
// helicopter at the end of its path), so a mission is never paid for landing alone. The HUD's
// objective marker asks it for the place to point at.
#include <vector>

#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"
#include "missions/checkpoint_controller.h"

namespace sky::missions {

class MissionObjective : public Component {
    SKY_COMPONENT(MissionObjective)
public:
    Ref<GameObject> EndPoint;             // the finish pad; hidden until the objective is met
    Ref<CheckpointController> Route;      // checkpoint missions
    Ref<GameObject> AIHelicopter;         // follow missions (gate) and combat missions (target)
    bool GateOnPathEnd = false;           // follow missions: the end point waits for the AI's landing
    std::vector<Ref<GameObject>> Cargo;   // cargo missions: the crates
    Ref<GameObject> DropZone;             // cargo missions: where a crate must come to rest
    float DropZoneSize = 16;              // side of the drop zone's square footprint, metres
    std::vector<Ref<GameObject>> Fires;   // fire missions
    Ref<GameObject> RingBurst;            // checkpoint missions: template shown where a ring was passed
    bool FaceOnStart = false;             // turn the standing helicopter toward the objective at the start

    // True once the end point may be reached (always true for a mission without a gate).
    bool objective_met() const;
    // The object the player should head for now, seen from `from`; null when there is none.
    GameObject* target(const Vec3& from) const;

    void start() override;
    void update() override;
    static void declare(TypeBuilder<MissionObjective>& t);

private:
    bool crate_delivered() const;
    bool carrying() const;
    void show_passed_rings();
    bool met_ = false;
    int rings_seen_ = 0;
};

// A released crate resting with its centre over a square footprint.
bool rests_over(const GameObject& crate, const Vec3& zone_centre, float zone_size);

}  // namespace sky::missions
