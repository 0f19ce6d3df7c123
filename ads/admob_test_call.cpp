/*
 * Forwards button presses to the live AdmobManager, looked up afresh on each press and skipped
 * when there is none. Results do not come back here; they show up on screen or in the manager's
 * log.
 */
#include "ads/admob_test_call.h"

#include "ads/admob_manager.h"
#include "engine/core/log.h"
#include "engine/engine.h"

namespace sky::ads {
namespace {

// The live manager; a test scene without one logs the press instead of failing.
AdmobManager* manager() {
    // Warns but still returns the null pointer, so each caller has to test it.
    if (!AdmobManager::instance) Log::warning("AdmobTestCall: no AdmobManager is running");
    return AdmobManager::instance;
}

}  // namespace

SKY_REGISTER_COMPONENT(AdmobTestCall)

void AdmobTestCall::declare(TypeBuilder<AdmobTestCall>& t) {
    SKY_FIELD(t, sceneToLoad);
    SKY_METHOD(t, LoadInterstitial);
    SKY_METHOD(t, ShowInterstitial);
    SKY_METHOD(t, LoadBanner);
    SKY_METHOD(t, ShowBanner);
    SKY_METHOD(t, HideBanner);
    SKY_METHOD(t, DestroyBanner);
    SKY_METHOD(t, ShowRewardedVideo);
    SKY_METHOD(t, LoadRewardedBasedVideo);
    SKY_METHOD(t, SceneLoad);
}

void AdmobTestCall::LoadInterstitial() {
    // False means load only; ShowInterstitial() displays the ad once it is ready.
    if (auto* m = manager()) m->RequestInterstitial(false);
}
void AdmobTestCall::ShowInterstitial() {
    if (auto* m = manager()) m->ShowInterstitial();
}
void AdmobTestCall::LoadBanner() {
    if (auto* m = manager()) m->RequestBanner();
}
void AdmobTestCall::ShowBanner() {
    if (auto* m = manager()) m->ShowBannerAd();
}
void AdmobTestCall::HideBanner() {
    if (auto* m = manager()) m->HideBannerAd();
}
void AdmobTestCall::DestroyBanner() {
    if (auto* m = manager()) m->DestroyBannerAd();
}
void AdmobTestCall::ShowRewardedVideo() {
    // With no video loaded this press only requests some, and a later press shows one.
    if (auto* m = manager()) m->ShowRewardBasedVideo();
}
void AdmobTestCall::LoadRewardedBasedVideo() {}

void AdmobTestCall::SceneLoad() { engine().load_scene(sceneToLoad); }

}  // namespace sky::ads
