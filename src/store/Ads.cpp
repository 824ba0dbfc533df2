/*
 * Keeps weapon stock in the preference store and runs three kinds of advertisement whose events
 * come back as handler calls. The interstitial path ends in HandleOnAdClosed, which quits or goes
 * on to the loading scene. The rewarded path runs from showRewardAds through the earned and closed
 * handlers, which share callBack, skipped and rewardEarned. The stock methods do not depend on the
 * start hook, but the advertisement objects are first made there, so both show methods test for
 * them.
 */
#include "store/Ads.h"

#include <climits>
#include <string>

#include "core/log.h"
#include "core/prefs.h"
#include "core/scene.h"
#include "core/tween.h"

namespace rs {

Ref<Ads> Ads::instance;
bool Ads::quitGame = false;

namespace {

// Service events reach the manager only while it lives: a kept manager can still be
// destroyed (a test, the end of the game) with advertisements in flight.
template <class... Args>
std::function<void(Args...)> to(Ads& ads, void (Ads::*handler)(Args...)) {
    return [self = Ref<Ads>(ads), handler](Args... args) {
        if (Ads* a = self.get()) (a->*handler)(args...);
    };
}

}  // namespace

void Ads::onCreated() {
    instance = this;
    for (const std::string* key : {&Tommy, &ShootGun, &Bomber, &Helicoper, &Grenade})
        PreferenceSetup(*key);
}

void Ads::onStarted() {
    if (!advertising) return;
    // The flag is static and outlives a manager, so a true left from before would make the next
    // interstitial close quit the game.
    quitGame = false;
    keepAcrossLoads(object());
    ads::initialize([] {});
    RequestBanner();
    RequestInterstitial();
    RequestRewardAds();
}

int Ads::CheckWeapon(weapon w) const {
    const int stored = prefs::get(weaponName(w), 0);
    if (stored >= 0) return stored;
    // Only an edited or damaged store holds one; counting from it would overflow.
    const unsigned bit = 1u << static_cast<unsigned>(w);
    // The mask is mutable so that this const read can remember what it logged: a weapon of value 2
    // owns bit 1u << 2 = 4.
    if (!(negativeStockLogged & bit)) {
        negativeStockLogged |= bit;
        logWarning("stock of " + std::string(weaponName(w)) + " is " + std::to_string(stored) +
                   " in the preference store; counted as 0");
    }
    return 0;
}

int Ads::AddStock(weapon w, int amount) {
    return prefs::add(weaponName(w), amount, 0, INT_MAX);
}

void Ads::PreferenceSetup(std::string_view key) {
    if (!prefs::has(key)) prefs::set(key, 0);
}

// Unlike the one-argument form, this overwrites a value already stored.
void Ads::PreferenceSetup(std::string_view key, int value) {
    prefs::set(key, value);
}

void Ads::RequestBanner() {
    banner = ads::createBanner(ads::unitId(ads::AdUnit::Banner), ads::AdSize::Banner,
                               ads::AdPosition::Bottom);
    banner->load(ads::defaultRequest());
}

void Ads::RequestInterstitial() {
    interstitial = ads::createInterstitial(ads::unitId(ads::AdUnit::Interstitial));
    interstitial->onLoaded.subscribe(to(*this, &Ads::HandleOnAdLoaded));
    interstitial->onFailedToLoad.subscribe(to(*this, &Ads::HandleOnAdFailedToLoad));
    interstitial->onOpening.subscribe(to(*this, &Ads::HandleOnAdOpened));
    interstitial->onClosed.subscribe(to(*this, &Ads::HandleOnAdClosed));
    interstitial->onLeavingApplication.subscribe(to(*this, &Ads::HandleOnAdLeavingApplication));
    // Loading comes after the subscriptions, so even an immediate result finds its handlers
    // attached.
    interstitial->load(ads::defaultRequest());
}

void Ads::RequestRewardAds() {
    rewarded = ads::createRewarded(ads::unitId(ads::AdUnit::Rewarded));
    rewarded->onUserEarnedReward.subscribe(to(*this, &Ads::HandleUserEarnedReward));
    rewarded->onClosed.subscribe(to(*this, &Ads::HandleRewardedAdClosed));
    rewarded->load(ads::defaultRequest());
}

void Ads::ShowInterstitial() {
    if (interstitial && interstitial->isLoaded()) {
        playStart();
        interstitial->show();
    } else
        HandleOnAdClosed();  // nothing to show: the player is not kept waiting
}

void Ads::showRewardAds(CallBack onEarned, CallBack onSkipped) {
    // Returning before the assignments leaves the callbacks of an earlier request as they were.
    if (!rewarded || !rewarded->isLoaded()) return;
    callBack = std::move(onEarned);
    skipped = std::move(onSkipped);
    // Cleared before the show, since a true left by the previous advertisement would make a skip
    // of this one count as earned.
    rewardEarned = false;
    playStart();
    rewarded->show();
}

void Ads::playStart() {
    if (SoundSource* s = startSound.get()) s->play();
}

void Ads::LoadScene() {
    if (!m_background) {
        // A kept manager outlives the menu that held its cover: no fade then.
        scenes::load("LoadScene");
        return;
    }
    Image& image = *m_background;
    // The load waits for the 0.75 s fade to end, and its lambda captures nothing, so it does not
    // need this manager alive.
    tween::fadeTo(image, image.color, 1, 0.75f).then([] { scenes::load("LoadScene"); });
}

void Ads::HandleOnAdLoaded() {
    logLine("Handle on Ad loaded");
}

void Ads::HandleOnAdFailedToLoad(const ads::AdError&) {
    logLine("On Ad Failed To Load");
}

void Ads::HandleOnAdOpened() {}

void Ads::HandleOnAdClosed() {
    if (quitGame)
        scenes::quit();
    else
        LoadScene();
}

void Ads::HandleOnAdLeavingApplication() {}

void Ads::HandleUserEarnedReward(const ads::Reward&) {
    rewardEarned = true;
    if (SoundSource* s = rewardSound.get()) s->play();
    if (callBack) callBack();
}

void Ads::HandleRewardedAdClosed() {
    // The service earns the reward before it closes, so a close without it was a skip.
    CallBack onSkipped = rewardEarned ? CallBack{} : std::move(skipped);
    // Emptied before the local copy runs, so a callback that calls showRewardAds again can store a
    // new one without losing it here.
    skipped = {};
    RequestRewardAds();
    if (onSkipped) onSkipped();
}

}  // namespace rs
