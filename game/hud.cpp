#include "game/hud.h"

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "hub/children.h"
#include "hub/hud_format.h"
#include "hub/showing.h"
#include "helicopter/helicopter_controller.h"

namespace sky::game {
namespace {

// The first thing straight below the point that is not part of the helicopter itself: its own
// skids and body would otherwise be the ground. A missile hanging under it for the moment
// before it flies is not the ground either.
std::optional<RaycastHit> ground_below(PhysicsWorld& physics, const Layers& layers, const GameObject& self, Vec3 from) {
    const Vec3 down(0, -1, 0);
    std::uint32_t mask = Layers::default_raycast_mask;
    if (int missile = layers.index("Missile"); missile >= 0) mask &= ~(1u << missile);
    for (int tries = 0; tries < 16; ++tries) {
        auto hit = physics.raycast(from, down, PhysicsWorld::unlimited, mask);
        if (!hit || !hit->collider) return hit;
        const GameObject& o = hit->collider->game_object();
        if (&o != &self && !o.is_descendant_of(self)) return hit;
        from = hit->point + down * 0.01f;
    }
    return std::nullopt;
}

void show_canvas(const Ref<GameObject>& minimap, bool on) {
    GameObject* shown = hub::child_of(minimap, 1);
    if (!shown) return;
    GameObject& drawing = *shown;
    if (auto* canvas = drawing.get_component<Canvas>()) canvas->set_enabled(on);
    else drawing.set_active(on);
}

}  // namespace

void Hud::CalculateAltitude() {
    const Ref<GameObject>& Player = hub_.Player;
    if (!Player) return;
    Engine& engine = hub_.engine();
    const Vec3 p = Player->transform().position();
    const std::int64_t step = engine.time().fixed_step_count();
    if (Player.get() == altitude_of_ && step == altitude_step_) {
        // No step since the ray: the ground it found is still there, straight below.
        if (p == altitude_from_) return;
        Altitude = altitude_ground_ ? glm::length(p - Vec3(p.x, *altitude_ground_, p.z)) : p.y;
    } else {
        auto hit = ground_below(physics_world(engine), engine.layers(), *Player, p);
        altitude_ground_ = hit ? std::optional<float>(hit->point.y) : std::nullopt;
        Altitude = hit ? glm::length(p - hit->point) : p.y;
    }
    altitude_of_ = Player.get();
    altitude_from_ = p;
    altitude_step_ = step;
    if (AltitudeText) AltitudeText->set_text(hub::format_altitude(Altitude));
    if (AltitudeFillImg) AltitudeFillImg->set_fill_amount(Altitude / 700.0f);
}

// Never over the crash prompt, whichever screen comes back under it.
void Hud::ShowMiniMap() { show_canvas(hub_.MiniMap, !hub::showing(hub_.RespawnAfterCrash)); }

void Hud::HideMiniMap() { show_canvas(hub_.MiniMap, false); }

void Hud::Blinker() {
    const auto& controller = flight_.helicopterController;
    if (!controller || !controller->Blinker) return;
    GameObject& lights = *controller->Blinker;
    bool on = !lights.active_self();
    lights.set_active(on);
    hub::set_showing(hub_.LightOn, on);
}

}  // namespace sky::game
