#include "world/unfreeze_manager.h"

#include "engine/core/game_object.h"

namespace sky::world {

SKY_REGISTER_COMPONENT(UnfreezeManager)

void UnfreezeManager::declare(TypeBuilder<UnfreezeManager>& t) {
    SKY_FIELD(t, UnfreezeRigidbodies);
    SKY_METHOD(t, PopulateList);
    SKY_METHOD(t, HideAllPhysicalObjects);
    SKY_METHOD(t, ShowAllPhysicalObjects);
}

void UnfreezeManager::awake() { Instance = this; }

namespace {

// Walks the own-active flags rather than active_in_hierarchy, so the list comes out the same
// for a tree that is only loaded (the tool's case) as for one live in the scene.
void collect(const GameObject& o, std::vector<Ref<UnfreezeOnCollision>>& out) {
    for (UnfreezeOnCollision* p : o.get_components<UnfreezeOnCollision>()) out.emplace_back(p);
    for (std::size_t i = 0; i < o.child_count(); ++i) {
        const GameObject& child = *o.child(i);
        if (child.active_self()) collect(child, out);
    }
}

}  // namespace

void UnfreezeManager::PopulateList() {
    UnfreezeRigidbodies.clear();
    collect(game_object(), UnfreezeRigidbodies);
}

void UnfreezeManager::HideAllPhysicalObjects() {
    for (const auto& p : UnfreezeRigidbodies)
        if (p) p->Hide();
}

void UnfreezeManager::ShowAllPhysicalObjects() {
    for (const auto& p : UnfreezeRigidbodies)
        if (p) p->Show();
}

}  // namespace sky::world
