#pragma once
// AdsPersonlize: the consent screen for ad personalisation, on the screen's root object. Shown
// until the player answers it once: a pick of personalised or non-personalised ads (a bar and a
// text show which), a settings area that Manage opens and closes, the privacy policy, and
// Continue, which stores the pick as "npa" and "PolicyCheck" = 1.
#include <string>

#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"

namespace sky::ads {

class AdsPersonlize : public Component {
    SKY_COMPONENT(AdsPersonlize)
public:
    Ref<GameObject> Personlisedbar;
    Ref<GameObject> Unpersonlisedbar;
    Ref<GameObject> AcceptText;
    Ref<GameObject> DeclineText;
    Ref<GameObject> seting;
    std::string StorePrivacyPolicyLink;
    int npaTempValue = 0;

    void awake() override;

    void PersonalisedadsSet();
    void UnPersonalisedadsSet();
    void Manage();
    void OnClickPrivacyPolicy();
    void Continue();

    static void declare(TypeBuilder<AdsPersonlize>& t);
};

// True for an http or https address, the only kinds the privacy policy link may open.
bool is_web_address(const std::string& url);

}  // namespace sky::ads
