#include "missions/attachment.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigidbody.h"

namespace sky::missions {

SKY_REGISTER_COMPONENT(Attachment)

void Attachment::declare(TypeBuilder<Attachment>& t) {
    SKY_FIELD(t, AttachedBody);
    SKY_METHOD(t, RemoveObject);
}

void Attachment::on_collision_enter(const Collision& collision) {
    GameObject& other = collision.game_object();
    if (!other.compare_tag("PickUp") || AttachedBody || still_released(other)) return;
    Rigidbody* hook = collision.this_collider().attached_rigidbody();
    if (!hook) {
        Log::error("Attachment on '" + game_object().path() + "': the hook has no rigid body to hang cargo from");
        return;
    }
    AttachedBody = &other;
    // Default settings: the hinge holds cargo and hook where they touched.
    auto& joint = other.add_component<HingeJoint>();
    joint.set_connected_body(hook);
    joint_ = &joint;
}

bool Attachment::still_released(const GameObject& other) {
    if (!released_ || released_.get() != &other) return false;
    // Contacts flicker off and on while the cargo slides clear, so within the grace every touch
    // is the old one; after it, only a touch that never ended.
    if (released_touching_ || in_release_grace()) {
        released_touching_ = true;
        return true;
    }
    released_.reset();  // it came away without touching again
    return false;
}

bool Attachment::in_release_grace() const { return engine().time().time() - released_at_ < release_grace; }

void Attachment::on_collision_exit(const Collision& collision) {
    if (!released_ || released_.get() != &collision.game_object()) return;
    if (in_release_grace()) released_touching_ = false;
    else released_.reset();
}

void Attachment::RemoveObject() {
    if (!AttachedBody) return;
    Log::debug(AttachedBody->name());
    HingeJoint* joint = joint_ ? joint_.get() : AttachedBody->get_component<HingeJoint>();
    if (joint) {
        joint->set_connected_body(nullptr);
        engine().destroy(*joint);
    }
    joint_.reset();
    released_ = AttachedBody;
    released_at_ = engine().time().time();
    released_touching_ = false;
    AttachedBody.reset();
}

}  // namespace sky::missions
