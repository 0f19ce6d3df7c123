#pragma once
// The hook of a cargo rope. The first piece of cargo (tagged "PickUp") its collider touches is
// hinged to the hook's body and travels with it until RemoveObject lets it fall.
//
// Cargo is let go where it hung, still touching the hook, and the touch that begins once the
// hinge stops keeping them apart is not a new pick-up: the released cargo is left alone until
// it has come away from the hook.
#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"

namespace sky {
class HingeJoint;
}

namespace sky::missions {

class Attachment : public Component {
    SKY_COMPONENT(Attachment)
public:
    // The cargo hanging from the hook; at most one at a time.
    Ref<GameObject> AttachedBody;

    // Releases the cargo, if any: its hinge is disconnected and destroyed.
    void RemoveObject();

    void on_collision_enter(const Collision& collision) override;
    void on_collision_exit(const Collision& collision) override;
    static void declare(TypeBuilder<Attachment>& t);

    // How long after a release a touch of the released cargo still counts as the old one.
    static constexpr double release_grace = 0.5;

private:
    bool still_released(const GameObject& other);
    bool in_release_grace() const;

    Ref<HingeJoint> joint_;  // the hinge this hook added to AttachedBody
    Ref<GameObject> released_;
    double released_at_ = 0;
    bool released_touching_ = false;
};

}  // namespace sky::missions
