#include "ads/xpr_handler.h"

#include "ads/xpr_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/services/url_opener.h"
#include "engine/ui/button.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/ui_focus.h"

namespace sky::ads {
namespace {
// 255 on the 0-to-1 colour scale saturates to 1.
constexpr Color clear_white{1, 1, 1, 0};
constexpr Color opaque_white{1, 1, 1, 1};
}  // namespace

SKY_REGISTER_COMPONENT(XPR_Handler)

void XPR_Handler::declare(TypeBuilder<XPR_Handler>& t) {
    SKY_FIELD(t, bannerID);
    SKY_FIELD(t, backscreen_ad);
    SKY_FIELD(t, textureSet);
    SKY_FIELD(t, LastUpdated);
    SKY_METHOD(t, LoadTexture);
    SKY_METHOD(t, FncBtnPress);
}

void XPR_Handler::awake() {
    TextureXpr = game_object().get_component<RawImage>();
    if (!textureSet && TextureXpr) TextureXpr->color = clear_white;
    // A controller's focus reaches the banner, but a screen comes up on its own buttons.
    if (UiFocus* focus = ui_focus(engine())) focus->never_first(game_object());
}

void XPR_Handler::start() {
    if (!textureSet) LoadTexture();
}

bool XPR_Handler::set_ready() const {
    XPR_Manager* m = XPR_Manager::Instance;
    return m && (backscreen_ad ? m->Backscreen_XPRReady() : m->Main_XPRReady());
}

bool XPR_Handler::has_image() const {
    return set_ready() && XPR_Manager::Instance->HasAdImage(bannerID, backscreen_ad);
}

// Each early return leaves textureSet false, so update tries again on the next frame.
void XPR_Handler::LoadTexture() {
    XPR_Manager* m = XPR_Manager::Instance;
    if (!set_ready()) return;
    if (!m->HasAdTexture(bannerID, backscreen_ad)) return;  // nothing to show at this number
    if (!m->GetAdTexture(bannerID, backscreen_ad)) return;
    if (TextureXpr) {
        TextureXpr->set_texture(m->GetAdTexture(bannerID, backscreen_ad));
        TextureXpr->color = opaque_white;
    }
    textureSet = true;
}

void XPR_Handler::update() {
    if (!textureSet) LoadTexture();
    XPR_Manager* m = XPR_Manager::Instance;
    // A slot that shows nothing takes no taps: nobody may be sent to a page they could not see.
    if (Button* button = game_object().get_component<Button>()) button->set_interactable(has_image());
    if (!m) return;
    float updated = backscreen_ad ? m->BackscreenLastUpdated() : m->MainLastUpdated();
    if (updated >= LastUpdated) {
        LastUpdated = static_cast<float>(engine().time().unscaled_time());
        textureSet = false;
    }
}

void XPR_Handler::FncBtnPress() {
    Log::info(game_object().name() + ": I am clicked.");
    if (!set_ready() || !has_image()) return;
    std::string link = XPR_Manager::Instance->GetAdURL(bannerID, backscreen_ad);
    if (!link.empty()) open_url(link);  // http, https and market:// only; anything else is logged and dropped
}

}  // namespace sky::ads
