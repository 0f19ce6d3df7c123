// Missiles of the combat missions on canvas_handler, and the HUD buttons of the helicopter's own
// weapons.
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "game/canvas_handler.h"
#include "helicopter/helicopter_controller.h"
#include "missions/heli_weapons.h"

namespace sky::game {
namespace {

// The HUD's weapon buttons, children of GamePlay by name, and what each one fires.
constexpr std::pair<const char*, const char*> weapon_buttons[] = {{"GunBtn", "FireBullet"},
                                                                  {"RocketBtn", "FireMissile"}};

}  // namespace

void canvas_handler::ShootMissile() {
    if (!helicopterController || helicopterController->IsOnGround) return;
    if (!Missile || !helicopterController->MissileSpot) {
        Log::error(std::string("canvas_handler: cannot fire, no ") + (Missile ? "MissileSpot on the helicopter" : "Missile"));
        return;
    }
    const Transform& spot = helicopterController->MissileSpot->transform();
    engine().instantiate(*Missile, spot.position(), spot.rotation());
}

// The weapons live on the helicopter copy, which the scene cannot name: each spawn points the
// buttons at the new copy's weapons, or hides them when it carries none.
void canvas_handler::arm_weapon_buttons() {
    if (!GamePlay) return;
    auto* weapons = Player ? Player->get_component_in_children<missions::HeliWeapons>(true) : nullptr;
    for (const auto& [name, method] : weapon_buttons) {
        GameObject* object = GamePlay->find_child(name);
        auto* button = object ? object->get_component<Button>() : nullptr;
        if (!button) continue;
        button->on_click.clear();
        if (weapons) button->on_click.push_back(Binding{weapons, method, {}});
        object->set_active(weapons != nullptr);
    }
}

}  // namespace sky::game
