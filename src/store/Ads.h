#pragma once
// The weapon stock holder and advertising manager, one component with two roles. Stock: the
// reserve of every limited weapon lives in the preference store under the weapon's text name;
// all reads and writes go through here. The creation hook makes sure the five limited keys
// exist (0 when new) and publishes this component as `instance`; the last one created wins.
// Advertising: the start hook keeps the manager across loads and requests a banner, one
// interstitial (used up once shown) and a rewarded advertisement (renewed after every close).
// A stock-only Ads (advertising off, as runs started without the menu make) does none of it.
// The cover belongs to the menu scene, so it never stays opaque over the loading screen; a
// kept manager whose cover went with its menu goes to the loading scene without a fade.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/ads.h"
#include "core/audio.h"
#include "core/fields.h"
#include "core/object.h"
#include "core/ui.h"
#include "core/weapon.h"

namespace rs {

class Ads : public Component {
public:
    using CallBack = std::function<void()>;

    static Ref<Ads> instance;

    // Keys whose existence the creation hook makes sure of; reads use the weapon's own name.
    std::string Tommy{weaponName(weapon::Tommy)};
    std::string ShootGun{weaponName(weapon::ShootGun)};
    std::string Bomber{weaponName(weapon::Bomber)};
    std::string Helicoper{weaponName(weapon::Helicoper)};
    std::string Grenade{weaponName(weapon::Grenade)};

    // Set by the menu's close button: the next interstitial close quits the game.
    static bool quitGame;
    std::shared_ptr<ads::Banner> banner;
    std::shared_ptr<ads::Rewarded> rewarded;
    CallBack callBack;          // the last purchase's; only a shown rewarded advertisement runs it
    CallBack skipped;           // the last purchase's, run when its advertisement closes unearned
    bool rewardEarned = false;  // by the rewarded advertisement shown last
    std::shared_ptr<ads::Interstitial> interstitial;
    Ref<Image> m_background;       // the full-screen cover that fades in before the loading scene
    bool advertising = true;       // off: the start hook leaves advertising alone (stock only)
    Ref<SoundSource> startSound;   // as an advertisement is shown; kept with the manager
    Ref<SoundSource> rewardSound;  // as a rewarded advertisement earns its reward
    mutable unsigned negativeStockLogged = 0;  // one bit per weapon whose stock was negative

    void onCreated() override;
    void onStarted() override;

    // The stored stock of w; a key that does not exist reads as 0, and so does a negative
    // value (logged once per weapon), which no purchase or reload makes.
    int CheckWeapon(weapon w) const;
    // Adds amount to the stored stock of w in one step of the store, so a purchase or reload
    // made meanwhile by another game on the same store is kept. As CheckWeapon, a negative
    // stored stock counts as 0; the result stays within 0..INT_MAX. Returns the stock now.
    int AddStock(weapon w, int amount);
    // Stores 0 under key unless it has a value already.
    void PreferenceSetup(std::string_view key);
    void PreferenceSetup(std::string_view key, int value);

    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardAds();
    // Shows the interstitial if one is ready; its close (or, without one, this call) quits
    // or moves on to the loading scene.
    void ShowInterstitial();
    // Shows the rewarded advertisement if one is ready; callBack runs when it is earned, and
    // onSkipped when it closes without the reward (the player closed it early). Neither runs
    // when none was ready.
    void showRewardAds(CallBack callBack, CallBack onSkipped = {});
    void LoadScene();

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const ads::AdError& error);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();
    void HandleUserEarnedReward(const ads::Reward& reward);
    void HandleRewardedAdClosed();

    static void fields(FieldList<Ads>& f) {
        RS_FIELD(f, Tommy);
        RS_FIELD(f, ShootGun);
        RS_FIELD(f, Bomber);
        RS_FIELD(f, Helicoper);
        RS_FIELD(f, Grenade);
        RS_FIELD(f, m_background);
        RS_FIELD(f, advertising);
        RS_FIELD(f, startSound);
        RS_FIELD(f, rewardSound);
    }

private:
    void playStart();
};

}  // namespace rs
