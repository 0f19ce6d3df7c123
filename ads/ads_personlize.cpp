/*
 * Lets the player pick an ad personalisation choice and stores it for the ad requests. The two
 * pick methods only change the display and npaTempValue; nothing reaches the store until
 * Continue(), which also marks the question as answered so that awake() hides the screen from then
 * on.
 */
#include "ads/ads_personlize.h"

#include <algorithm>
#include <cctype>

#include "ads/ad_keys.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/services/store.h"
#include "engine/services/url_opener.h"

namespace sky::ads {
namespace {

void set_showing(const Ref<GameObject>& o, bool on) {
    // An unassigned reference is skipped, so a screen lacking one of these objects still works.
    if (o) o->set_active(on);
}

bool starts_with_nocase(const std::string& s, std::string_view prefix) {
    // The length test must come first, or std::equal would read past the end of a shorter s. The
    // casts are needed because std::tolower is undefined for negative char values.
    return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

SKY_REGISTER_COMPONENT(AdsPersonlize)

void AdsPersonlize::declare(TypeBuilder<AdsPersonlize>& t) {
    SKY_FIELD(t, Personlisedbar);
    SKY_FIELD(t, Unpersonlisedbar);
    SKY_FIELD(t, AcceptText);
    SKY_FIELD(t, DeclineText);
    SKY_FIELD(t, seting);
    SKY_FIELD(t, StorePrivacyPolicyLink);
    SKY_FIELD(t, npaTempValue);
    SKY_METHOD(t, PersonalisedadsSet);
    SKY_METHOD(t, UnPersonalisedadsSet);
    SKY_METHOD(t, Manage);
    SKY_METHOD(t, OnClickPrivacyPolicy);
    SKY_METHOD(t, Continue);
}

bool is_web_address(const std::string& url) { return starts_with_nocase(url, "http://") || starts_with_nocase(url, "https://"); }

void AdsPersonlize::awake() { game_object().set_active(engine().store().get_int(keys::PolicyCheck, 0) == 0); }

void AdsPersonlize::PersonalisedadsSet() {
    set_showing(Unpersonlisedbar, false);
    set_showing(Personlisedbar, true);
    set_showing(AcceptText, true);
    set_showing(DeclineText, false);
    // The value is what request() later sends as "npa": 0 here, 1 for the non-personalised pick.
    npaTempValue = 0;
}

void AdsPersonlize::UnPersonalisedadsSet() {
    set_showing(Unpersonlisedbar, true);
    set_showing(Personlisedbar, false);
    set_showing(AcceptText, false);
    set_showing(DeclineText, true);
    npaTempValue = 1;
}

void AdsPersonlize::Manage() {
    if (!seting) return;
    // Flips the state the object reports, so one button both opens and closes the area.
    seting->set_active(!seting->active_in_hierarchy());
}

void AdsPersonlize::OnClickPrivacyPolicy() {
    // The address is a setting; only a web page is ever opened for it.
    if (!is_web_address(StorePrivacyPolicyLink)) {
        Log::warning("AdsPersonlize: the privacy policy link is not a web address: '" + StorePrivacyPolicyLink + "'");
        return;
    }
    open_url(StorePrivacyPolicyLink);
}

void AdsPersonlize::Continue() {
    // Without a pick this stores npaTempValue as it stands, which is 0 unless the field was set
    // otherwise.
    engine().store().set_int(keys::Npa, npaTempValue);
    game_object().set_active(false);
    engine().store().set_int(keys::PolicyCheck, 1);
}

}  // namespace sky::ads
