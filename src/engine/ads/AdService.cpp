/*
 * Simulates an advertising service on the engine's clock and adapts it to the rs::ads functions. A
 * load becomes a timed entry holding an outcome drawn in advance, and a show fills the single
 * overlay slot with a set of callbacks. afterFrameTicks then runs the due entries and moves the
 * overlay through opening, reward and close. The advertisement objects belong to the caller; the
 * module and its callbacks hold them weakly, so a dropped one falls silent. installAdService must
 * run on the current engine before the rs::ads functions that reach the module are used.
 */
#include "engine/ads/AdService.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "engine/ui/Ui.h"

namespace rs::engine {

namespace {

// The load state every simulated advertisement shares. Completions hold only a weak
// reference: an advertisement dropped by the game while loading hears nothing more.
template <class Base>
class Simulated : public Base, public std::enable_shared_from_this<Simulated<Base>> {
public:
    explicit Simulated(AdServiceModule& service) : service_(service) {}

    // The object must already be owned by a shared_ptr, as the create functions arrange with
    // make_shared, or shared_from_this throws. Loads are not merged: two calls give two outcomes,
    // and the later one decides isLoaded().
    void load(const ads::LoadRequest&) override {
        std::weak_ptr<Simulated> self = this->shared_from_this();
        service_.scheduleLoad([self](bool filled) {
            if (auto ad = self.lock()) ad->loadDone(filled);
        });
    }
    bool isLoaded() const override { return loaded_; }

protected:
    // Runs after loaded_ is set but before the event is raised, so a handler of that event already
    // sees the banner's band kept or released.
    virtual void loadFinished(bool /*filled*/) {}
    void loadDone(bool filled) {
        loaded_ = filled;
        loadFinished(filled);
        if (filled)
            this->onLoaded.raise();
        else
            this->onFailedToLoad.raise(ads::AdError{"no advertisement to fill the request"});
    }
    // Showing uses the advertisement up; false when there was nothing to show.
    bool takeForShow() { return std::exchange(loaded_, false); }

    // A plain reference: the module must outlive every call to load() or show() on the
    // advertisement.
    AdServiceModule& service_;

private:
    bool loaded_ = false;
};

// Its band stays free for the game while its last load failed; a new load asks for it again.
class SimBanner final : public Simulated<ads::Banner> {
public:
    using Simulated::Simulated;
    // The failed mark is cleared before the load is scheduled, so the band is reserved again
    // during the latency and not only once the outcome is known.
    void load(const ads::LoadRequest& request) override {
        service_.bannerFailed(*this, false);
        Simulated::load(request);
    }

private:
    void loadFinished(bool filled) override { service_.bannerFailed(*this, !filled); }
};

class SimInterstitial final : public Simulated<ads::Interstitial> {
public:
    using Simulated::Simulated;
    void show() override {
        if (!isLoaded()) return;
        std::weak_ptr<SimInterstitial> self =
            std::static_pointer_cast<SimInterstitial>(shared_from_this());
        AdServiceModule::Shown events;
        events.opening = [self] {
            if (auto ad = self.lock()) ad->onOpening.raise();
        };
        events.closed = [self] {
            if (auto ad = self.lock()) ad->onClosed.raise();
        };
        // The advertisement is used up only if the overlay slot was free; refused because another
        // one is up, it stays loaded and can be shown later.
        if (service_.open(AdOverlay::Kind::Interstitial, std::move(events))) takeForShow();
    }
};

// Has no opening callback, unlike the interstitial; the reward, when earned, is raised before the
// close.
class SimRewarded final : public Simulated<ads::Rewarded> {
public:
    using Simulated::Simulated;
    void show() override {
        if (!isLoaded()) return;
        std::weak_ptr<SimRewarded> self = std::static_pointer_cast<SimRewarded>(shared_from_this());
        AdServiceModule::Shown events;
        events.closed = [self] {
            if (auto ad = self.lock()) ad->onClosed.raise();
        };
        events.earned = [self] {
            if (auto ad = self.lock()) ad->onUserEarnedReward.raise(ads::Reward{"reward", 1});
        };
        if (service_.open(AdOverlay::Kind::Rewarded, std::move(events))) takeForShow();
    }
};

// The standard banner is 320 x 50 density-independent pixels; a phone's short side is about
// 360 of those, whichever way it is held.
constexpr float kBannerWidth = 320, kBannerHeight = 50, kShortSideDp = 360;

}  // namespace

// The xor gives the fill draws a different seed from the engine's own, while the same engine seed
// still replays the same outcomes.
AdServiceModule::AdServiceModule(Engine& engine, AdSettings settings)
    : engine_(engine), settings_(std::move(settings)), fill_(engine.options().seed ^ 0xAD5EEDu) {}

AdServiceModule::~AdServiceModule() = default;

void AdServiceModule::initialize(std::function<void()> onInitialized) {
    if (onInitialized) after(0, std::move(onInitialized));
}

std::shared_ptr<ads::Banner> AdServiceModule::createBanner(ads::AdPosition position) {
    auto banner = std::make_shared<SimBanner>(*this);
    addBanner(banner, position);
    return banner;
}

std::shared_ptr<ads::Interstitial> AdServiceModule::createInterstitial() {
    return std::make_shared<SimInterstitial>(*this);
}

std::shared_ptr<ads::Rewarded> AdServiceModule::createRewarded() {
    return std::make_shared<SimRewarded>(*this);
}

// Adding is the one moment when slots of dropped banners are erased; the other users of the list
// just skip them.
void AdServiceModule::addBanner(std::weak_ptr<const ads::Banner> banner, ads::AdPosition position) {
    std::erase_if(banners_, [](const BannerSlot& s) { return s.banner.expired(); });
    banners_.push_back({std::move(banner), position});
}

void AdServiceModule::bannerFailed(const ads::Banner& banner, bool failed) {
    for (BannerSlot& s : banners_)
        if (s.banner.lock().get() == &banner) s.failed = failed;
}

// On a 1080 x 1920 screen dp is 1080 / 360 = 3, so a strip is 960 x 150 at x = 60, with y = 0 at
// the bottom or 1770 at the top. Held sideways, the shorter side still gives dp = 3. With
// wholeWidth the width is 1080 and x is 0.
std::vector<Rect> AdServiceModule::strips(bool wholeWidth, bool loadedOnly) const {
    auto [sw, sh] = engine_.screenSize
                        ? engine_.screenSize()
                        : std::pair{engine_.options().screenWidth, engine_.options().screenHeight};
    float width = static_cast<float>(sw), height = static_cast<float>(sh);
    float dp = std::min(width, height) / kShortSideDp;
    float w = wholeWidth ? width : std::min(width, kBannerWidth * dp), h = kBannerHeight * dp;
    std::vector<Rect> out;
    for (const BannerSlot& s : banners_) {
        auto b = s.banner.lock();
        // A banner that has never been loaded has no failed mark, so it counts for the bands but
        // not for the visible strips.
        if (!b || (loadedOnly ? !b->isLoaded() : s.failed)) continue;
        float y = s.position == ads::AdPosition::Bottom ? 0 : height - h;
        out.push_back({(width - w) / 2, y, w, h});
    }
    return out;
}

std::vector<Rect> AdServiceModule::bannerStrips() const {
    return strips(false, true);
}

std::vector<Rect> AdServiceModule::bannerBands() const {
    return strips(true, false);
}

void AdServiceModule::scheduleLoad(std::function<void(bool filled)> done) {
    // Drawn at the request, so the outcome follows the order of the game's requests.
    float rate = std::clamp(settings_.fillRate, 0.0f, 1.0f);
    // The generator advances only for rates strictly between 0 and 1; at either end the outcome is
    // fixed without a draw.
    bool filled = rate >= 1 || (rate > 0 && fill_.range(0.0f, 1.0f) < rate);
    after(std::max(0.0f, settings_.latencySeconds),
          [done = std::move(done), filled] { done(filled); });
}

// Only fills the slot; the opening event waits for advanceOverlay. Clearing closeRequested_ gives
// each overlay a fresh start.
bool AdServiceModule::open(AdOverlay::Kind kind, Shown events) {
    if (overlay_) return false;  // one full-screen advertisement at a time
    AdOverlay o;
    o.kind = kind;
    o.length = std::max(0.0f, kind == AdOverlay::Kind::Rewarded ? settings_.rewardedSeconds
                                                                : settings_.interstitialSeconds);
    overlay_ = o;
    shown_ = std::move(events);
    closeRequested_ = false;
    return true;
}

bool AdServiceModule::closeOverlay() {
    if (!overlay_) return false;
    closeRequested_ = true;
    return true;
}

void AdServiceModule::after(double seconds, std::function<void()> action) {
    timed_.push_back({engine_.clock().unscaledTime + seconds, nextOrder_++, std::move(action)});
}

// Due actions go first, so an advertisement shown from a loaded handler opens within the same
// step.
void AdServiceModule::afterFrameTicks(float) {
    runDue();
    advanceOverlay();
}

void AdServiceModule::runDue() {
    // Only what is due now runs; what those actions schedule waits for a later step. The
    // tolerance absorbs settings held in single precision against the frame clock.
    double now = engine_.clock().unscaledTime + 1e-6;
    // Due entries are moved out before any runs, because an action may call after() and grow
    // timed_ during the loop.
    std::vector<Timed> due;
    auto split = std::stable_partition(timed_.begin(), timed_.end(),
                                       [now](const Timed& t) { return t.due > now; });
    std::move(split, timed_.end(), std::back_inserter(due));
    timed_.erase(split, timed_.end());
    // Entries due at the same time run in the order they were scheduled.
    std::sort(due.begin(), due.end(), [](const Timed& a, const Timed& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Timed& t : due) t.action();
}

// A close requested before the first step still gets its opening event first. With a length of
// zero, opening, reward and an automatic close all happen in one call.
void AdServiceModule::advanceOverlay() {
    if (!overlay_) return;
    double now = engine_.clock().unscaledTime;
    if (!overlay_->opened) {
        // Opened in this step: its time starts now.
        overlay_->opened = true;
        openedAt_ = now;
        // Calling a local copy keeps the callback alive even if shown_ is replaced while it runs;
        // overlay_ is tested again afterwards for the same reason.
        if (auto opening = shown_.opening) opening();
        if (!overlay_) return;
    }
    overlay_->elapsed = static_cast<float>(now - openedAt_);
    bool ended = now - openedAt_ + 1e-6 >= overlay_->length;
    // Tested before the close, so a close requested in the step where the countdown ends still
    // earns the reward. With a length of 15, closing at 8 seconds raises only the closed event.
    if (overlay_->kind == AdOverlay::Kind::Rewarded && ended && !overlay_->rewardEarned) {
        overlay_->rewardEarned = true;
        if (auto earned = shown_.earned) earned();
    }
    if (overlay_ && (closeRequested_ || (closesByItself && ended))) finishOverlay();
}

// The slot is emptied before the callback runs, so a closed handler can show another advertisement
// at once; that one opens in the next step.
void AdServiceModule::finishOverlay() {
    auto closed = std::move(shown_.closed);
    overlay_.reset();
    shown_ = {};
    closeRequested_ = false;
    if (closed) closed();
}

// The settings live in the project folder, beside the assets folder, wherever the game is
// started from.
static std::filesystem::path settingsFile(const EngineOptions& o) {
    // An explicit file wins. Otherwise "assets/" from a start in /game becomes /game/assets/,
    // loses its trailing slash, and leads to /game/config/game.json.
    if (!o.configFile.empty()) return o.configFile;
    auto assets = std::filesystem::absolute(o.assetsDir).lexically_normal();
    if (!assets.has_filename()) assets = assets.parent_path();  // "assets/"
    return assets.parent_path() / "config" / "game.json";
}

// Needs the UI module to be present already, or taps are not held back and the saved click handler
// lacks the UI's buttons.
void installAdService(Engine& engine) {
    AdSettings settings = loadAdSettings(
        settingsFile(engine.options()),
        [&engine](std::string_view line) { engine.log().write(Log::Level::Warning, line); });
    AdServiceModule& m = engine.addModule(std::make_unique<AdServiceModule>(engine, settings));
    // A full-screen advertisement takes every tap until it closes.
    if (auto* uiModule = engine.module<UiModule>())
        uiModule->pointerHeldAbove = [&m] { return m.overlay().has_value(); };
    // The overlay's close control answers to a click by name, ahead of the UI's buttons.
    auto ui = engine.clickButton;
    // With no overlay up, the close control's name falls through to the previous handler like any
    // other.
    engine.clickButton = [&m, ui](std::string_view name) {
        if (name == kAdCloseControl && m.overlay()) return m.closeOverlay();
        return ui && ui(name);
    };
}

}  // namespace rs::engine

// The contract of core/ads.h, served by the simulation.
namespace rs::ads {

namespace {
engine::AdServiceModule& service() {
    auto* m = engine::Engine::current().module<engine::AdServiceModule>();
    assert(m && "the advertising service is not installed");
    return *m;
}
}  // namespace

void initialize(std::function<void()> onInitialized) {
    service().initialize(std::move(onInitialized));
}

// The unit identifier and size are ignored: every banner gets the standard strip.
std::shared_ptr<Banner> createBanner(std::string_view, AdSize, AdPosition position) {
    return service().createBanner(position);
}

std::shared_ptr<Interstitial> createInterstitial(std::string_view) {
    return service().createInterstitial();
}

std::shared_ptr<Rewarded> createRewarded(std::string_view) {
    return service().createRewarded();
}

LoadRequest defaultRequest() {
    return {};
}

std::string unitId(AdUnit unit) {
    const engine::AdSettings& s = service().settings();
    switch (unit) {
        case AdUnit::Banner:
            return s.bannerUnit;
        case AdUnit::Interstitial:
            return s.interstitialUnit;
        case AdUnit::Rewarded:
            return s.rewardedUnit;
    }
    // Reached only by a value outside the enumerators.
    return {};
}

}  // namespace rs::ads
