#pragma once
// Lists the scene's loose props so they can be hidden or shown together. The list is filled
// ahead of time by PopulateList (run by the populate_list tool) and stored with the scene.
//
// Content fields: UnfreezeRigidbodies (references to UnfreezeOnCollision components).
// Methods by name: PopulateList, HideAllPhysicalObjects, ShowAllPhysicalObjects.
#include <vector>

#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"
#include "world/unfreeze_on_collision.h"

namespace sky::world {

class UnfreezeManager : public Component {
    SKY_COMPONENT(UnfreezeManager)
public:
    // The scene's manager, set at its creation; empty once it is destroyed.
    static inline Ref<UnfreezeManager> Instance;

    std::vector<Ref<UnfreezeOnCollision>> UnfreezeRigidbodies;

    // Every UnfreezeOnCollision on this object and its active descendants, depth first.
    void PopulateList();
    void HideAllPhysicalObjects();
    void ShowAllPhysicalObjects();

    void awake() override;

    static void declare(TypeBuilder<UnfreezeManager>& t);
};

}  // namespace sky::world
