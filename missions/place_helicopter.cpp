#include "missions/place_helicopter.h"

#include <vector>

#include "engine/physics/rigidbody.h"
#include "missions/attachment.h"
#include "missions/rope_controller_realistic.h"

namespace sky::missions {

void place_helicopter(GameObject& helicopter, const Vec3& position) {
    const Vec3 step = position - helicopter.transform().position();
    std::vector<RopeControllerRealistic*> ropes;
    helicopter.get_components_in_children(ropes, true);
    // Where each carried object is now: a hook below the helicopter moves with it already, cargo
    // hinged to the hook does not; setting each to where it was plus the step serves both.
    struct Carried {
        GameObject* object;
        Vec3 at;
    };
    std::vector<Carried> carried;
    auto carry = [&](GameObject* object) {
        if (object) carried.push_back({object, object->transform().position()});
    };
    for (RopeControllerRealistic* rope : ropes) {
        GameObject* hook = rope->whatIsHangingFromTheRope.get();
        carry(hook);
        if (auto* attachment = hook ? hook->get_component_in_children<Attachment>(true) : nullptr)
            carry(attachment->AttachedBody.get());
    }
    helicopter.transform().set_position(position);
    for (RopeControllerRealistic* rope : ropes)
        for (auto& section : rope->allRopeSections) section.pos += step;
    for (const Carried& c : carried) {
        if (auto* body = c.object->get_component<Rigidbody>()) body->jump_to(c.at + step);
        else c.object->transform().set_position(c.at + step);
    }
}

}  // namespace sky::missions
