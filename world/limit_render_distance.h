#pragma once
// Gives the camera on its object a cull distance per render layer, once, at creation, so small
// scenery on its own layer stops being drawn sooner than buildings.
//
// Content fields: RenderLimitData (a list of {"LayerName": "SmallProps", "RenderDistance": 150};
// a distance left out is 200 m), SelfCamera (found at creation).
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"
#include "engine/render/camera.h"

namespace sky::world {

struct LayerRenderLimitData {
    std::string LayerName;
    float RenderDistance = 200;
};

}  // namespace sky::world

namespace sky {

template <>
struct StructInfo<world::LayerRenderLimitData> {
    static void declare(StructBuilder<world::LayerRenderLimitData>& s) {
        SKY_FIELD(s, LayerName);
        SKY_FIELD(s, RenderDistance);
    }
};

}  // namespace sky

namespace sky::world {

class LimitRenderDistance : public Component {
    SKY_COMPONENT(LimitRenderDistance)
public:
    Ref<Camera> SelfCamera;
    std::vector<LayerRenderLimitData> RenderLimitData;

    void awake() override;

    static void declare(TypeBuilder<LimitRenderDistance>& t);
};

}  // namespace sky::world
