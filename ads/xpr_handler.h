#pragma once
// XPR_Handler: a banner slot on a raw image. It is transparent until its set of the
// cross-promotion manager is ready, then shows banner bannerID of that set, takes the new image
// when the set is rebuilt, and opens the banner's link when tapped (FncBtnPress, bound to the
// slot's button).
#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"

namespace sky {
class RawImage;
}

namespace sky::ads {

class XPR_Handler : public Component {
    SKY_COMPONENT(XPR_Handler)
public:
    int bannerID = 1;
    bool backscreen_ad = false;
    bool textureSet = false;
    float LastUpdated = 0;
    Ref<RawImage> TextureXpr;

    void awake() override;
    void start() override;
    void update() override;

    void LoadTexture();
    void FncBtnPress();

    static void declare(TypeBuilder<XPR_Handler>& t);

private:
    bool set_ready() const;
    bool has_image() const;
};

}  // namespace sky::ads
