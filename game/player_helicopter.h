#pragma once
// The spawned helicopter's controller, shared by the roles that fly, light, arm and equip it.
// (The hub cannot hold it: the hub knows nothing of the helicopter's own types.)
#include "engine/core/ref.h"

namespace sky::helicopter {
class HelicopterController;
}  // namespace sky::helicopter

namespace sky::game {

struct PlayerHelicopter {
    Ref<helicopter::HelicopterController> helicopterController;
};

}  // namespace sky::game
