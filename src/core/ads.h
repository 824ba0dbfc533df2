#pragma once
// The advertising service: a banner, full-screen interstitials and rewarded advertisements
// from the publisher's ad units. Loading is asynchronous; what happens is reported through
// each advertisement's events, which always arrive on the main thread between game calls
// (never from inside load() or show()). The engine serves an embedded simulation; a real
// mobile service can sit behind the same classes.
//
//   auto ad = ads::createInterstitial(ads::unitId(ads::AdUnit::Interstitial));
//   ad->onClosed.subscribe([this] { carryOn(); });
//   ad->load(ads::defaultRequest());
//   ...
//   if (ad->isLoaded()) ad->show();
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rs::ads {

// Handlers subscribed to one kind of event of one advertisement, called in subscription
// order. Raising works on a copy of the list, so a handler may subscribe, or drop the
// advertisement that raised it.
template <class... Args>
class AdEvent {
public:
    void subscribe(std::function<void(Args...)> handler) {
        handlers_.push_back(std::move(handler));
    }
    void raise(Args... args) const {
        auto copy = handlers_;
        for (auto& h : copy) h(args...);
    }
    bool empty() const { return handlers_.empty(); }

private:
    std::vector<std::function<void(Args...)>> handlers_;
};

struct AdError {
    std::string message;  // for the developer; never holds a unit identifier
};

struct Reward {
    std::string type;
    int amount = 0;
};

// What a load asks for. The game only ever sends the default request.
struct LoadRequest {
    std::vector<std::string> keywords;
};

enum class AdSize { Banner };  // the standard 320 x 50 strip
enum class AdPosition { Bottom, Top };
enum class AdUnit { Banner, Interstitial, Rewarded };

class Ad {
public:
    virtual ~Ad() = default;

    AdEvent<> onLoaded;
    AdEvent<const AdError&> onFailedToLoad;

    // Starts a load; completion (or failure) is reported through the events above.
    virtual void load(const LoadRequest& request) = 0;
    // True when the advertisement can be shown now; showing uses it up.
    virtual bool isLoaded() const = 0;
};

// Shows itself at its position once loaded, and stays.
class Banner : public Ad {};

class Interstitial : public Ad {
public:
    AdEvent<> onOpening;
    AdEvent<> onClosed;
    AdEvent<> onLeavingApplication;

    // Covers the screen until the player closes it. Does nothing unless loaded.
    virtual void show() = 0;
};

class Rewarded : public Ad {
public:
    AdEvent<const Reward&> onUserEarnedReward;
    AdEvent<> onClosed;

    // Plays a countdown; the reward is earned when it ends. Closing early earns nothing.
    // Does nothing unless loaded.
    virtual void show() = 0;
};

// The completion callback runs once the service is ready, between game calls.
void initialize(std::function<void()> onInitialized);
std::shared_ptr<Banner> createBanner(std::string_view unitId, AdSize size, AdPosition position);
std::shared_ptr<Interstitial> createInterstitial(std::string_view unitId);
std::shared_ptr<Rewarded> createRewarded(std::string_view unitId);
LoadRequest defaultRequest();

// The publisher's identifier of each unit, from the game's settings. It is configuration,
// never logged or shown.
std::string unitId(AdUnit unit);

}  // namespace rs::ads
