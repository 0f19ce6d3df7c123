/*
 * Finds scene objects by the tail of their path and measures heights with rays cast straight down.
 * Named lookups go through two caches, one of found objects and one of recent misses by frame, so
 * callers can ask every frame; showing and text both build on find. The helicopter and the mission
 * are looked up afresh among the scene's roots on every call. highest_along takes the maximum of
 * many ground_at samples, and ground_at passes through whatever ignored picks out.
 */
#include "autopilot/eyes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/text.h"

namespace sky::autopilot {
namespace {

constexpr float ray_top = 260;  // above the tallest tower

// Empty pieces are dropped, so "/A//B/" gives the same two parts as "A/B". The parts are views
// into tail and must not outlive it.
std::vector<std::string_view> split(std::string_view tail) {
    std::vector<std::string_view> parts;
    while (!tail.empty()) {
        auto slash = tail.find('/');
        if (slash == std::string_view::npos) slash = tail.size();
        if (slash > 0) parts.push_back(tail.substr(0, slash));
        tail.remove_prefix(std::min(tail.size(), slash + 1));
    }
    return parts;
}

// Compares from the last part upward through the parents. Parents above the first part are not
// looked at, so a short tail matches at any depth.
bool ends_with(const GameObject& o, const std::vector<std::string_view>& parts) {
    const GameObject* at = &o;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!at || at->name() != *it) return false;
        at = at->parent();
    }
    return true;
}

// Depth first, parent before children, and the first match wins. Inactive objects are searched
// too, which is why showing checks for activity itself. parts must not be empty; find sees to
// that.
GameObject* search(GameObject& o, const std::vector<std::string_view>& parts) {
    if (o.name() == parts.back() && ends_with(o, parts)) return &o;
    for (std::size_t i = 0; i < o.child_count(); ++i)
        if (GameObject* found = search(*o.child(i), parts)) return found;
    return nullptr;
}

}  // namespace

std::string mission_name(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "Mission%02d(Clone)", number);
    return name;
}

GameObject* Eyes::find(std::string_view tail) {
    auto it = found_.find(tail);
    if (it != found_.end() && it->second) return it->second.get();
    constexpr long long look_again_after = 20;  // frames
    const long long frame = engine_.time().frame_count();
    // After a miss at frame 100 the scene is not searched again before frame 120, so a new object
    // can be noticed up to 20 frames late.
    if (auto miss = missed_.find(tail); miss != missed_.end() && frame - miss->second < look_again_after) return nullptr;
    const auto parts = split(tail);
    if (parts.empty()) return nullptr;
    GameObject* found = nullptr;
    for (const auto& root : engine_.scene().roots())
        if ((found = search(*root, parts))) break;
    if (found) {
        found_.insert_or_assign(std::string(tail), Ref<GameObject>(found));
        missed_.erase(std::string(tail));
    } else {
        missed_.insert_or_assign(std::string(tail), frame);
    }
    return found;
}

bool Eyes::showing(std::string_view tail) {
    GameObject* o = find(tail);
    return o && o->active_in_hierarchy();
}

std::string Eyes::text(std::string_view tail) {
    GameObject* o = find(tail);
    const Text* t = o ? o->get_component<Text>() : nullptr;
    return t ? t->text : std::string();
}

GameObject* Eyes::helicopter() {
    for (const auto& root : engine_.scene().roots())
        if (root->active_self() && root->compare_tag("Player") && root->name().ends_with("(Clone)")) return root.get();
    return nullptr;
}

GameObject* Eyes::mission(int number) {
    const std::string name = mission_name(number);
    for (const auto& root : engine_.scene().roots())
        if (root->name() == name && !root->destroy_pending()) return root.get();
    return nullptr;
}

// Judged by the topmost parent, so a collider deep inside the helicopter or a mission is ignored
// along with its root.
bool Eyes::ignored(const GameObject& o) const {
    const GameObject* top = &o;
    while (top->parent()) top = top->parent();
    const std::string& n = top->name();
    return top->compare_tag("Player") || n.starts_with("Mission") || top->compare_tag("Boundry") ||
           n == "Boundary" || n == "StartMarkers";
}

float Eyes::ground_at(float x, float z) {
    PhysicsWorld& physics = physics_world(engine_);
    Vec3 from(x, ray_top, z);
    // Each ignored hit restarts the ray 5 cm below it, at most twelve times. The height is 0 when
    // nothing is hit or all twelve hits were ignored.
    for (int tries = 0; tries < 12; ++tries) {
        auto hit = physics.raycast(from, Vec3(0, -1, 0), ray_top + 50, Layers::default_raycast_mask, true);
        if (!hit) return 0;
        if (!hit->collider || !ignored(hit->collider->game_object())) return hit->point.y;
        from = hit->point + Vec3(0, -0.05f, 0);
    }
    return 0;
}

float Eyes::highest_along(Vec3 a, Vec3 b, float half_width) {
    Vec3 d = b - a;
    d.y = 0;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    // The level direction across the line; when a and b coincide there is none, so +X stands in
    // and avoids a division by zero.
    const Vec3 side = length > 1e-3f ? Vec3(d.z / length, 0, -d.x / length) : Vec3(1, 0, 0);
    // A 40 m line gives n = 6: seven stations about 6.7 m apart, with three rays at each.
    const int n = std::max(1, static_cast<int>(length / 6.0f));
    // Starting at 0 means the answer is never below height 0, even over lower ground.
    float top = 0;
    for (int k = 0; k <= n; ++k) {
        const Vec3 p = a + d * (static_cast<float>(k) / static_cast<float>(n));
        for (float s : {-half_width, 0.0f, half_width}) top = std::max(top, ground_at(p.x + side.x * s, p.z + side.z * s));
    }
    return top;
}

}  // namespace sky::autopilot
