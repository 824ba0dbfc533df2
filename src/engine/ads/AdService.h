#pragma once
// The embedded advertising service behind core/ads.h: a simulation, the default everywhere.
// Loads complete after a set latency and fill with a set rate (a failure arrives through the
// failed-to-load event). A shown advertisement is an overlay that the presentation layer
// draws: a banner strip, a full-screen interstitial with a close control, a rewarded one with
// a countdown (the reward is earned when it ends) and a close control that earns nothing when
// used early. Everything is timed in unscaled time, as a real advertisement plays on while
// the game is paused, and every event is raised in this module's per-frame step, never inside
// a game call. Headless, an overlay plays for its length and then closes by itself; the close
// control is the UI button name "AdCloseButton" of input scripts, or closeOverlay().
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ads.h"
#include "core/ui.h"
#include "engine/Engine.h"
#include "engine/Random.h"

namespace rs::engine {

// The unit identifiers and the simulator's settings; see config/game.json.
struct AdSettings {
    std::string bannerUnit = "placeholder-banner-unit";
    std::string interstitialUnit = "placeholder-interstitial-unit";
    std::string rewardedUnit = "placeholder-rewarded-unit";
    float latencySeconds = 0.5f;    // from load() to the loaded or failed event
    float fillRate = 1;             // 0..1: the share of loads that get an advertisement
    float interstitialSeconds = 5;  // how long a headless interstitial stays up
    float rewardedSeconds = 15;     // the rewarded countdown
};

// Reads the "advertising" section of the settings file, then the RS_AD_* environment
// variables over it. Every fault is one line to `report` naming the file (or variable) and
// the place; that setting keeps its default. A missing file is a fault too.
using EnvLookup = std::function<const char*(const char*)>;
AdSettings loadAdSettings(const std::filesystem::path& file,
                          const std::function<void(std::string_view)>& report,
                          const EnvLookup& env = {});

// What the presentation layer draws while a full-screen advertisement is up.
struct AdOverlay {
    enum class Kind { Interstitial, Rewarded };
    Kind kind = Kind::Interstitial;
    float length = 0;   // seconds: the countdown of a rewarded one, the headless stay of both
    float elapsed = 0;  // seconds since it opened
    bool opened = false;
    bool rewardEarned = false;
    float countdown() const { return length > elapsed ? length - elapsed : 0; }
};

inline constexpr std::string_view kAdCloseControl = "AdCloseButton";

class AdServiceModule : public EngineModule {
public:
    AdServiceModule(Engine& engine, AdSettings settings);
    ~AdServiceModule() override;

    // Tests and tools may change these at any time; loads already started keep their draw.
    AdSettings& settings() { return settings_; }
    // Off when a player closes overlays: then an overlay stays until its close control is used
    // (a rewarded one still earns its reward when the countdown ends).
    bool closesByItself = true;

    // The service, as core/ads.h offers it.
    void initialize(std::function<void()> onInitialized);
    std::shared_ptr<ads::Banner> createBanner(ads::AdPosition position);
    std::shared_ptr<ads::Interstitial> createInterstitial();
    std::shared_ptr<ads::Rewarded> createRewarded();

    // Presentation: the overlay shown now, and the banner strips shown (pixels, bottom left).
    const std::optional<AdOverlay>& overlay() const { return overlay_; }
    std::vector<Rect> bannerStrips() const;
    // The bands the UI keeps clear: the whole width of the screen at each banner's edge, from
    // its request until it is dropped, except while its last load has failed.
    std::vector<Rect> bannerBands() const;
    // The close control; takes effect at the next step. False when nothing is shown.
    bool closeOverlay();

    void afterFrameTicks(float scaledDelta) override;

    // Used by the simulated advertisements.
    struct Shown {
        std::function<void()> opening, closed, earned;
    };
    void scheduleLoad(std::function<void(bool filled)> done);
    bool open(AdOverlay::Kind kind, Shown events);
    void addBanner(std::weak_ptr<const ads::Banner> banner, ads::AdPosition position);
    void bannerFailed(const ads::Banner& banner, bool failed);

private:
    struct Timed {
        double due = 0;
        uint64_t order = 0;
        std::function<void()> action;
    };
    void after(double seconds, std::function<void()> action);
    void runDue();
    void advanceOverlay();
    void finishOverlay();
    std::vector<Rect> strips(bool wholeWidth, bool loadedOnly) const;

    Engine& engine_;
    AdSettings settings_;
    Random fill_;  // its own generator: advertisements never shift the game's random draws
    std::vector<Timed> timed_;
    uint64_t nextOrder_ = 0;
    std::optional<AdOverlay> overlay_;
    Shown shown_;
    bool closeRequested_ = false;
    double openedAt_ = 0;  // unscaled seconds
    struct BannerSlot {
        std::weak_ptr<const ads::Banner> banner;
        ads::AdPosition position;
        bool failed = false;
    };
    std::vector<BannerSlot> banners_;
};

void installAdService(Engine& engine);

}  // namespace rs::engine
