/*
 * Fits the helicopter out for a mission and clears it again: cargo rope, water spray, missiles and
 * the HUD parts that go with them. equip_for_mission reads the mission's facts and switches on
 * what they ask for, while ResetHealth, ResetWater and resetRope switch it off. The rope copy, the
 * fire counter and several of the buttons are shared through the hub, and the helicopter's
 * controller is reached through flight_. The rope exists from SetUpRope until resetRope, and
 * DropObject releases its cargo without removing it.
 */
#include "game/equipment.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "helicopter/helicopter_controller.h"
#include "hub/children.h"
#include "hub/mission_table.h"
#include "hub/showing.h"
#include "missions/attachment.h"
#include "missions/heli_weapons.h"

namespace sky::game {
namespace {

using hub::set_showing;

// DropObject looks for the Attachment on this child of the rope copy, so the prefab's child order
// matters.
constexpr std::size_t hook_index = 4;
constexpr float straighten_after = 15;  // seconds
constexpr int fires_at_start = 10;
// The HUD's weapon buttons, children of GamePlay by name, and what each one fires.
constexpr std::pair<const char*, const char*> weapon_buttons[] = {{"GunBtn", "FireBullet"},
                                                                  {"RocketBtn", "FireMissile"}};

}  // namespace

void Equipment::SetUpRope() {
    if (!RopePrefab) {
        Log::error("canvas_handler: RopePrefab is not set; this cargo mission has no rope");
        return;
    }
    if (!hub_.Player) {
        Log::error("canvas_handler: no helicopter to hang the rope under");
        return;
    }
    Engine& engine = hub_.engine();
    if (hub_.Rope) engine.destroy(*hub_.Rope);  // never two ropes under one helicopter
    GameObject& copy = engine.instantiate(*RopePrefab);
    hub_.Rope = &copy;
    copy.set_parent(hub_.Player.get(), true);
    const auto& controller = flight_.helicopterController;
    const GameObject* point = controller ? controller->Rope.get() : nullptr;
    // A helicopter without a Rope point carries the rope at its own position.
    copy.transform().set_position(point ? point->transform().position() : hub_.Player->transform().position());
    // Local angles count from the parent, so this follows set_parent. The 90 degrees last until
    // ResetRopeRotation sets the local rotation to identity.
    copy.transform().set_local_euler_angles({90, 0, 0});
    // A restarted mission gets its full wait.
    hub_.cancel_invoke("ResetRopeRotation");
    hub_.invoke("ResetRopeRotation", straighten_after);
}

void Equipment::ResetRopeRotation() {
    // resetRope leaves the scheduled call pending, so it can arrive when there is no rope.
    if (hub_.Rope) hub_.Rope->transform().set_local_rotation(quat_identity());
}

void Equipment::DropObject() {
    calls_.click();
    if (hub_.Rope) {
        GameObject* hook = hub::child_of(hub_.Rope, hook_index);
        if (auto* attachment = hook ? hook->get_component<missions::Attachment>() : nullptr)
            attachment->RemoveObject();
        else
            Log::error("canvas_handler: the rope copy has no Attachment on child " + std::to_string(hook_index));
    }
    // The button goes even when no rope or Attachment was found.
    set_showing(hub_.DropBtn, false);
}

void Equipment::StartSprayWater() {
    if (flight_.helicopterController) flight_.helicopterController->StartWater();
}

void Equipment::StopSprayWater() {
    if (flight_.helicopterController) flight_.helicopterController->StopWater();
}

void Equipment::ShootMissile() {
    const auto& controller = flight_.helicopterController;
    // On the ground the press is ignored silently; a missing Missile or MissileSpot is logged
    // instead.
    if (!controller || controller->IsOnGround) return;
    if (!Missile || !controller->MissileSpot) {
        Log::error(std::string("canvas_handler: cannot fire, no ") + (Missile ? "MissileSpot on the helicopter" : "Missile"));
        return;
    }
    const Transform& spot = controller->MissileSpot->transform();
    hub_.engine().instantiate(*Missile, spot.position(), spot.rotation());
}

// The weapons live on the helicopter copy, which the scene cannot name: each spawn points the
// buttons at the new copy's weapons, or hides them when it carries none.
void Equipment::arm_weapon_buttons() {
    if (!hub_.GamePlay) return;
    auto* weapons = hub_.Player ? hub_.Player->get_component_in_children<missions::HeliWeapons>(true) : nullptr;
    for (const auto& [name, method] : weapon_buttons) {
        GameObject* object = hub_.GamePlay->find_child(name);
        auto* button = object ? object->get_component<Button>() : nullptr;
        if (!button) continue;
        // The buttons outlast each helicopter. Without the clear, a second spawn would leave two
        // bindings, the first still aimed at the old copy's weapons.
        button->on_click.clear();
        if (weapons) button->on_click.push_back(Binding{weapons, method, {}});
        object->set_active(weapons != nullptr);
    }
}

void Equipment::ResetHealth() {
    // The bar is refilled while being put away, so it is full whenever it is next shown.
    if (Image* bar = hub::image_of_child(hub_.HealthCounter, 1)) bar->set_fill_amount(1);
    set_showing(hub_.HealthCounter, false);
    set_showing(hub_.FireBtn, false);
    resetRope();
}

void Equipment::ResetWater() {
    if (flight_.helicopterController) set_showing(flight_.helicopterController->Water, false);
    hub_.FireCounter = fires_at_start;
    set_showing(WaterBtn, false);
}

void Equipment::resetRope() {
    if (hub_.Rope) hub_.engine().destroy(*hub_.Rope);
    // Emptying the reference makes the later checks of hub_.Rope see no rope.
    hub_.Rope.reset();
    set_showing(hub_.DropBtn, false);
}

// The three facts are independent, so one mission can get several kinds of equipment. Nothing is
// switched off here: what an earlier mission left showing goes only through the resets.
void Equipment::equip_for_mission(int mission) {
    const hub::MissionFacts& m = hub::mission_facts(mission);
    if (m.health_bar) {
        set_showing(hub_.FireBtn, true);
        if (Image* bar = hub::image_of_child(hub_.HealthCounter, 1)) bar->set_fill_amount(1);
        set_showing(hub_.HealthCounter, true);
    }
    if (m.rope) SetUpRope();
    if (m.water) {
        if (flight_.helicopterController) set_showing(flight_.helicopterController->Water, true);
        hub_.FireCounter = fires_at_start;
        set_showing(WaterBtn, true);
    }
}

}  // namespace sky::game
