#pragma once
// AdmobTestCall: the buttons of the ad test scene, each driving one operation of the live ad
// manager by hand, and SceneLoad, which moves on to another scene (the manager comes along).
#include <string>

#include "engine/reflect/type_builder.h"

namespace sky::ads {

class AdmobTestCall : public Component {
    SKY_COMPONENT(AdmobTestCall)
public:
    std::string sceneToLoad;

    void LoadInterstitial();
    void ShowInterstitial();
    void LoadBanner();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void ShowRewardedVideo();
    void LoadRewardedBasedVideo();
    void SceneLoad();

    static void declare(TypeBuilder<AdmobTestCall>& t);
};

}  // namespace sky::ads
