// The embedded advertising service: settings, timed loads with their fill rate, overlays
// and their close control, and when events reach the game.
#include <gtest/gtest.h>

#include <cmath>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ads.h"
#include "core/scene.h"
#include "core/time.h"
#include "core/ui.h"
#include "engine/ads/AdService.h"
#include "engine/input/InputScript.h"
#include "engine/input/VirtualInput.h"
#include "engine/world/JsonText.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

using engine::AdOverlay;
using engine::AdServiceModule;
using engine::AdSettings;

// --- Settings ------------------------------------------------------------------------------

struct SettingsRun {
    AdSettings settings;
    // The messages the loader reported, in order, with the temporary folder replaced by "DIR".
    std::vector<std::string> lines;
};

// Runs the real loader on a file of its own in a temporary folder, with a map in place of the
// process's environment, so variables set on the machine cannot change a result. With `writeFile`
// false the file is left out altogether.
SettingsRun readSettings(const std::string& fileText, std::map<std::string, std::string> env = {},
                         bool writeFile = true) {
    test::TempDir dir;
    auto file = dir.path() / "game.json";
    // The stream is a temporary and closes at the end of this statement, so the whole text is on
    // disk before the loader opens it.
    if (writeFile) std::ofstream(file) << fileText;
    SettingsRun run;
    run.settings = engine::loadAdSettings(
        file, [&](std::string_view line) { run.lines.emplace_back(line); },
        [&env](const char* name) -> const char* {
            // The returned pointer refers to the text held in `env`, which outlives the loader's
            // call. An absent name gives null, as getenv does.
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        });
    for (auto& line : run.lines) {
        // The folder differs from run to run; replacing it lets the tests compare whole lines.
        auto at = line.find(dir.path().string());
        if (at != std::string::npos) line.replace(at, dir.path().string().size(), "DIR");
    }
    return run;
}

// Planted in the settings as a marker that is easy to search for in the messages.
constexpr const char* kSecretUnit = "pub-0000-secret-unit";

// Reads the file the game is run with, and gives the loader no environment variables, so only the
// file's content is judged.
TEST(AdSettings, TheCommittedSettingsFileReadsCleanAndHoldsOnlyPlaceholders) {
    std::vector<std::string> lines;
    AdSettings s = engine::loadAdSettings(
        std::filesystem::path(RS_SOURCE_DIR) / "config" / "game.json",
        [&](std::string_view l) { lines.emplace_back(l); },
        [](const char*) -> const char* { return nullptr; });
    // The message is built only when the expectation fails, so front() is reached only when there
    // is a line.
    EXPECT_TRUE(lines.empty()) << lines.front();
    for (const std::string* unit : {&s.bannerUnit, &s.interstitialUnit, &s.rewardedUnit})
        EXPECT_NE(unit->find("placeholder"), std::string::npos) << *unit;
}

// Covers the three sources in their order of precedence. The banner comes from the file alone, the
// rewarded unit is in both and the environment wins, and the interstitial is in neither and keeps
// its default.
TEST(AdSettings, FileValuesApplyAndEnvironmentVariablesOverrideThem) {
    auto run = readSettings(
        R"({"advertising": {"units": {"banner": "b-file", "rewarded": "r-file"},
            "simulator": {"latencySeconds": 2, "fillRate": 0.25, "rewardedSeconds": 7}}})",
        {{"RS_AD_REWARDED_UNIT", "r-env"}, {"RS_AD_FILL_RATE", "0"}, {"RS_AD_LATENCY", "0.1"}});
    EXPECT_TRUE(run.lines.empty());
    EXPECT_EQ(run.settings.bannerUnit, "b-file");
    EXPECT_EQ(run.settings.interstitialUnit, AdSettings{}.interstitialUnit);
    EXPECT_EQ(run.settings.rewardedUnit, "r-env");
    // The file says 0.25 and the environment 0: a zero is a value like any other and not a sign
    // that the setting is missing.
    EXPECT_FLOAT_EQ(run.settings.fillRate, 0);
    EXPECT_FLOAT_EQ(run.settings.latencySeconds, 0.1f);
    EXPECT_FLOAT_EQ(run.settings.rewardedSeconds, 7);
    EXPECT_FLOAT_EQ(run.settings.interstitialSeconds, AdSettings{}.interstitialSeconds);
}

// Each case holds a single fault, so exactly one line is expected and compared in full. Faults
// inside a readable file name the setting by its path, malformed JSON adds line and column, and a
// bad variable is named without the file.
TEST(AdSettings, EachFaultIsOneLineNamingTheFileAndPlaceAndKeepsTheDefault) {
    struct Case {
        const char* text;
        std::map<std::string, std::string> env;
        std::string line;
    };
    const std::vector<Case> cases = {
        {R"({"advertising": {"simulator": {"fillRate": 1.5}}})",
         {},
         "DIR/game.json: /advertising/simulator/fillRate: expected a number from 0 to 1; the "
         "default is used"},
        {R"({"advertising": {"simulator": {"latencySeconds": "soon"}}})",
         {},
         "DIR/game.json: /advertising/simulator/latencySeconds: expected a number of seconds "
         "from 0 to 3600; the default is used"},
        {R"({"advertising": {"units": {"banner": 12}}})",
         {},
         "DIR/game.json: /advertising/units/banner: expected a non-empty text; the default is "
         "used"},
        {R"({"advertising": {"unit": {}}})",
         {},
         "DIR/game.json: /advertising/unit: unknown setting; the default is used"},
        {R"({"advertising": [1]})",
         {},
         "DIR/game.json: /advertising: expected an object; the "
         "default is used"},
        {R"({"advertising": {"units": {)",
         {},
         "DIR/game.json: malformed JSON at line 1, column 28, /advertising/units: syntax error "
         "while parsing object key - unexpected end of input; expected string literal; the "
         "advertising defaults are used"},
        {"{\"advertising\": {\"simulator\":\n {\"fillRate\": 1e400}}}",
         {},
         "DIR/game.json: malformed JSON at line 2, column 15, /advertising/simulator/fillRate: a "
         "number out of range; the advertising defaults are used"},
        {"{}",
         {{"RS_AD_FILL_RATE", "lots"}},
         "RS_AD_FILL_RATE: expected a number from 0 to 1; ignored"},
        {"{}",
         {{"RS_AD_REWARDED_SECONDS", "-3"}},
         "RS_AD_REWARDED_SECONDS: expected a number of seconds from 0 to 3600; ignored"},
    };
    for (const Case& c : cases) {
        auto run = readSettings(c.text, c.env);
        ASSERT_EQ(run.lines.size(), 1u) << c.text;
        EXPECT_EQ(run.lines[0], c.line);
        // The defaults are taken from a fresh AdSettings, so changing one does not break the test.
        // All three fields are checked in every case, whichever of them was at fault.
        EXPECT_FLOAT_EQ(run.settings.fillRate, AdSettings{}.fillRate) << c.text;
        EXPECT_FLOAT_EQ(run.settings.latencySeconds, AdSettings{}.latencySeconds) << c.text;
        EXPECT_EQ(run.settings.bannerUnit, AdSettings{}.bannerUnit) << c.text;
    }
}

// A JSON parser's own message often quotes the text it last read, which here would be the unit.
// Each text breaks at or just after the identifier, where such a quote would contain it.
TEST(AdSettings, AMalformedFileNamesThePlaceAndNeverQuotesAUnitIdentifier) {
    // Only the opening quote is included; the texts below each supply their own ending.
    std::string unit = std::string("\"") + kSecretUnit;
    const std::string texts[] = {
        R"({"advertising": {"units": {"banner": )" + unit + "\n\"}}}",  // a raw line break
        R"({"advertising": {"units": {"banner": )" + unit + "\"}}",     // cut short
        R"({"advertising": {"units": {"banner": )" + unit + R"(" "rewarded": 1}}})",
        R"({"advertising": {"units": {"banner": tru)" + std::string(kSecretUnit) + "}}}",
        R"({"advertising": {"units": {"banner": )" + unit + "\\q\"}}}",  // a bad escape
    };
    for (const std::string& text : texts) {
        auto run = readSettings(text);
        ASSERT_EQ(run.lines.size(), 1u) << text;
        EXPECT_TRUE(run.lines[0].starts_with("DIR/game.json: malformed JSON at line "))
            << run.lines[0];
        // The path of the broken place must still be there, so leaving out the quoted text does
        // not cost the reader the position.
        EXPECT_NE(run.lines[0].find(", /"), std::string::npos) << run.lines[0];
        EXPECT_EQ(run.lines[0].find(kSecretUnit), std::string::npos) << run.lines[0];
        // The prefix is looked for as well, so a quote cut off in the middle of the identifier
        // fails too.
        EXPECT_EQ(run.lines[0].find("pub-"), std::string::npos) << run.lines[0];
    }
}

TEST(AdSettings, AMalformedFileWithAPlaceLongerThanALineLosesTheMiddleOfTheLine) {
    std::string longKeys;
    // Nests 200 objects under keys of 100 letters, so the path to the fault alone is over 20,000
    // characters long. The `tru` that follows is the fault itself, at the deepest point.
    for (int i = 0; i < 200; ++i) longKeys += "{\"" + std::string(100, 'k') + "\": ";
    auto run = readSettings(R"({"advertising": )" + longKeys + "tru");
    ASSERT_EQ(run.lines.size(), 1u);
    // The start, with file, line and column, and the end, with the reason, must both survive. What
    // is shortened is the path between them.
    EXPECT_TRUE(run.lines[0].starts_with("DIR/game.json: malformed JSON at line 1, column "))
        << run.lines[0];
    EXPECT_TRUE(
        run.lines[0].ends_with("...: syntax error while parsing value - invalid literal; the "
                               "advertising defaults are used"))
        << run.lines[0];
    EXPECT_LE(run.lines[0].size(), engine::kMaxErrorLine);
}

TEST(AdSettings, AMissingFileIsReportedAndTheDefaultsAreUsed) {
    auto run = readSettings("", {}, false);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0],
              "DIR/game.json: cannot open the file; the advertising defaults are used");
    EXPECT_EQ(run.settings.rewardedUnit, AdSettings{}.rewardedUnit);
}

// Unlike the malformed texts above, this file parses, and the identifier sits in values of the
// wrong kind or under an unknown name.
TEST(AdSettings, NoMessageEverQuotesAUnitIdentifier) {
    std::string text = std::string(R"({"advertising": {"units": {"banner": ")") + kSecretUnit +
                       R"(", "rewarded": [")" + kSecretUnit + R"("], "extra": ")" + kSecretUnit +
                       R"("}}})";
    auto run = readSettings(text, {{"RS_AD_INTERSTITIAL_UNIT", ""}});
    // The banner is a proper text and gives no line. The list given for the rewarded unit, the
    // unknown name `extra` and the environment variable give one each.
    EXPECT_EQ(run.lines.size(), 3u);
    for (const auto& line : run.lines) EXPECT_EQ(line.find(kSecretUnit), std::string::npos) << line;
}

// --- The simulated service -----------------------------------------------------------------

// An engine whose service has known settings, and a journal of the events the game saw.
struct AdWorld {
    // Must stay declared before `service`: members are initialised in this order, and the
    // reference is taken from this engine.
    test::TestEngine t;
    AdServiceModule& service;
    // Each entry is the event's name and the frame it arrived in, such as "loaded@30", so
    // comparing the list checks order and timing together.
    std::vector<std::string> events;

    // Sets the service up before any load is made. The engine runs 60 frames a second, so the
    // lengths of 3 and 4 seconds are 180 and 240 frames.
    explicit AdWorld(float latency = 0.5f, float fill = 1)
        : service(*t.engine().module<AdServiceModule>()) {
        service.settings().latencySeconds = latency;
        service.settings().fillRate = fill;
        service.settings().interstitialSeconds = 3;
        service.settings().rewardedSeconds = 4;
    }

    // Returns a handler that writes one entry. The frame number is read when the event arrives and
    // not here, and the handler keeps a pointer to this AdWorld, which must therefore stay in
    // place while events can come.
    std::function<void()> note(std::string what) {
        return [this, what] { events.push_back(what + "@" + std::to_string(frameCount())); };
    }

    // The service does not keep the advertisement alive for the test: the caller must hold the
    // returned pointer for as long as it wants events.
    std::shared_ptr<ads::Interstitial> interstitial() {
        auto ad = ads::createInterstitial(ads::unitId(ads::AdUnit::Interstitial));
        ad->onLoaded.subscribe(note("loaded"));
        // This event carries an argument that a handler from note() does not take, so a lambda
        // drops it and calls the handler at once.
        ad->onFailedToLoad.subscribe([this](const ads::AdError&) { note("failed")(); });
        ad->onOpening.subscribe(note("opening"));
        ad->onClosed.subscribe(note("closed"));
        return ad;
    }
    std::shared_ptr<ads::Rewarded> rewarded() {
        auto ad = ads::createRewarded(ads::unitId(ads::AdUnit::Rewarded));
        ad->onLoaded.subscribe(note("loaded"));
        ad->onUserEarnedReward.subscribe([this](const ads::Reward&) { note("reward")(); });
        ad->onClosed.subscribe(note("closed"));
        return ad;
    }
    // Installs a script with a single click. The time counts from the engine's start and not from
    // this call, so it has to lie ahead of the frames already run.
    void click(const std::string& name, double at) {
        std::string error;
        auto script = engine::InputScript::parse(
            R"({"events": [{"at": )" + std::to_string(at) + R"(, "click": ")" + name + R"("}]})",
            "test", error);
        ASSERT_TRUE(script) << error;
        t.engine().setInputScript(std::make_unique<engine::InputScript>(std::move(*script)));
    }
};

// Half a second is 30 frames: after 29 the load is still under way, and the next one completes it.
// Handlers can rely on never being called from inside load(), even with a latency of 0.
TEST(AdService, ALoadCompletesAfterTheLatencyAndNeverInsideTheCall) {
    AdWorld w(0.5f);
    auto ad = w.interstitial();
    ad->load(ads::defaultRequest());
    EXPECT_TRUE(w.events.empty());
    EXPECT_FALSE(ad->isLoaded());
    w.t.frames(29);
    EXPECT_FALSE(ad->isLoaded());
    w.t.frames(1);
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_EQ(w.events, std::vector<std::string>{"loaded@30"});

    // Even with no latency the event waits for the service's step.
    AdWorld instant(0);
    auto again = instant.interstitial();
    again->load(ads::defaultRequest());
    EXPECT_TRUE(instant.events.empty());
    instant.t.frames(1);
    EXPECT_EQ(instant.events, std::vector<std::string>{"loaded@1"});
}

// The failure takes as long as a successful load would: 0.1 s is 6 frames, hence "failed@6".
TEST(AdService, WithoutFillEveryLoadFailsThroughTheFailedEvent) {
    AdWorld w(0.1f, 0);
    auto ad = w.interstitial();
    ad->load(ads::defaultRequest());
    w.t.seconds(1);
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_EQ(w.events, std::vector<std::string>{"failed@6"});
    ad->show();  // nothing to show
    w.t.frames(2);
    EXPECT_FALSE(w.service.overlay());
}

// Runs the same 40 loads in two separate engines and compares the results one by one, which needs
// both the same random sequence and the same order of use.
TEST(AdService, APartialFillRateFillsSomeLoadsAndTheSameSeedGivesTheSameOutcomes) {
    auto outcomes = [] {
        AdWorld w(0, 0.5f);
        // Holds every advertisement until its result has been read; one dropped while loading
        // would never get one.
        std::vector<std::shared_ptr<ads::Interstitial>> all;
        for (int i = 0; i < 40; ++i) {
            all.push_back(w.interstitial());
            all.back()->load(ads::defaultRequest());
        }
        w.t.frames(1);
        // One digit per load in the order they were made, so two runs compare as plain text.
        std::string filled;
        for (auto& ad : all) filled += ad->isLoaded() ? '1' : '0';
        return filled;
    };
    std::string first = outcomes();
    EXPECT_NE(first.find('1'), std::string::npos);
    EXPECT_NE(first.find('0'), std::string::npos);
    EXPECT_EQ(first, outcomes());
}

// With the time scale at 0 game time stands still, so a service that counted game time would never
// finish the load or the countdown.
TEST(AdService, LoadsAndOverlaysRunInRealTimeWhileTheGameIsPaused) {
    AdWorld w(0.5f);
    setTimeScale(0);
    auto ad = w.rewarded();
    ad->load(ads::defaultRequest());
    w.t.seconds(0.5);
    ASSERT_TRUE(ad->isLoaded());
    ad->show();
    // The overlay lasts 4 seconds; the extra tenth leaves room for the steps that open and close
    // it.
    w.t.seconds(4.1);
    EXPECT_FALSE(w.service.overlay());
    // Only the name is compared; the first six characters leave out the frame number.
    EXPECT_EQ(w.events.back().substr(0, 6), "closed");
}

// Follows one showing frame by frame. The overlay exists as soon as show() returns, while the
// events about it wait for the service's next step.
TEST(AdService, AnInterstitialCoversTheScreenForItsLengthThenClosesByItself) {
    AdWorld w(0);
    auto ad = w.interstitial();
    ad->load(ads::defaultRequest());
    w.t.frames(1);
    ad->show();
    EXPECT_FALSE(ad->isLoaded());  // used up
    ASSERT_TRUE(w.service.overlay());
    EXPECT_EQ(w.service.overlay()->kind, AdOverlay::Kind::Interstitial);
    EXPECT_EQ(w.events.size(), 1u);  // opening waits for the step
    w.t.frames(1);
    EXPECT_EQ(w.events.back(), "opening@2");
    // The countdown starts after the step that opened the overlay, at frame 2. At frame 181 it has
    // run for 179 of its 180 frames, which leaves 1/60 s, and the next frame closes it.
    w.t.frames(179);
    ASSERT_TRUE(w.service.overlay());
    EXPECT_NEAR(w.service.overlay()->countdown(), 1.0f / 60, 1e-4);
    w.t.frames(1);
    EXPECT_FALSE(w.service.overlay());
    EXPECT_EQ(w.events, (std::vector<std::string>{"loaded@1", "opening@2", "closed@182"}));
}

// The overlay opens at frame 2 and lasts 240 frames, so reward and closing both fall on frame 242.
// The list also fixes their order: a game may count on having the reward by the time it hears of
// the closing.
TEST(AdService, ARewardedAdvertisementEarnsItsRewardWhenTheCountdownEndsThenCloses) {
    AdWorld w(0);
    auto ad = w.rewarded();
    ad->load(ads::defaultRequest());
    w.t.frames(1);
    ad->show();
    w.t.frames(1);
    EXPECT_EQ(w.service.overlay()->kind, AdOverlay::Kind::Rewarded);
    // The step that opened it has not yet taken anything off the full length.
    EXPECT_FLOAT_EQ(w.service.overlay()->countdown(), 4);
    w.t.seconds(4);
    EXPECT_FALSE(w.service.overlay());
    EXPECT_EQ(w.events, (std::vector<std::string>{"loaded@1", "reward@242", "closed@242"}));
}

// The click at 1 second falls on frame 60, far short of the 242 at which the reward would be due,
// so only the closing is reported.
TEST(AdService, TheCloseControlOfAnInputScriptEndsARewardedOneEarlyWithoutReward) {
    AdWorld w(0);
    auto ad = w.rewarded();
    ad->load(ads::defaultRequest());
    w.t.frames(1);
    ad->show();
    w.click("AdCloseButton", 1.0);
    w.t.seconds(2);
    EXPECT_FALSE(w.service.overlay());
    EXPECT_EQ(w.events, (std::vector<std::string>{"loaded@1", "closed@60"}));
    // With nothing shown the name is an ordinary UI button name, and there is none.
    w.click("AdCloseButton", 3.0);
    w.t.seconds(2);
    EXPECT_TRUE(w.t.logged("input script: no button named \"AdCloseButton\""));
}

// With closing left to the player, the end of the countdown and the end of the overlay come apart:
// the reward arrives at frame 242 as usual, and the overlay stays.
TEST(AdService, WhenPlayersCloseOverlaysTheyStayUntilClosedAndTheRewardStillComesOnTime) {
    AdWorld w(0);
    w.service.closesByItself = false;
    auto ad = w.rewarded();
    ad->load(ads::defaultRequest());
    w.t.frames(1);
    ad->show();
    w.t.seconds(10);
    ASSERT_TRUE(w.service.overlay());
    EXPECT_TRUE(w.service.overlay()->rewardEarned);
    EXPECT_EQ(w.events, (std::vector<std::string>{"loaded@1", "reward@242"}));
    // The result tells whether there was an overlay to close: true here, false at the end of the
    // test. 601 frames have run by now, so the event comes with frame 602.
    EXPECT_TRUE(w.service.closeOverlay());
    EXPECT_EQ(w.events.size(), 2u);  // the closed event waits for the step
    w.t.frames(1);
    EXPECT_EQ(w.events.back(), "closed@602");
    EXPECT_FALSE(w.service.closeOverlay());
}

// The first show() holds the screen at once, without waiting for a step, so a second one in the
// same frame is already refused.
TEST(AdService, OneFullScreenAdvertisementAtATime) {
    AdWorld w(0);
    auto first = w.interstitial();
    auto second = w.rewarded();
    first->load(ads::defaultRequest());
    second->load(ads::defaultRequest());
    w.t.frames(1);
    first->show();
    second->show();
    EXPECT_EQ(w.service.overlay()->kind, AdOverlay::Kind::Interstitial);
    EXPECT_TRUE(second->isLoaded());  // not used up by a show that could not happen
}

// On the screen of 1280 by 720 one point is 2 pixels (720 / 360). The strip of 320 by 50 points
// becomes 640 by 100 and starts at x = (1280 - 640) / 2 = 320; y = 0 is the bottom edge.
TEST(AdService, TheBannerShowsAsAStripAtTheBottomCentreOnceLoaded) {
    AdWorld w(0.5f);
    auto banner = ads::createBanner(ads::unitId(ads::AdUnit::Banner), ads::AdSize::Banner,
                                    ads::AdPosition::Bottom);
    banner->load(ads::defaultRequest());
    EXPECT_TRUE(w.service.bannerStrips().empty());
    w.t.seconds(0.5);
    ASSERT_EQ(w.service.bannerStrips().size(), 1u);
    EXPECT_EQ(w.service.bannerStrips()[0], (Rect{320, 0, 640, 100}));
    // Letting go of the banner takes its strip away at once, with no frame in between.
    banner.reset();
    EXPECT_TRUE(w.service.bannerStrips().empty());
}

// 50 of the 360 points of the phone's short side, whichever way it is held and however the
// window was resized; the UI keeps the band's whole width from the request on, and gives it back
// when the load fails.
TEST(AdService, TheBannerFollowsTheScreenAndItsBandIsKeptFromTheRequest) {
    // With a short side of 590 the scale is 590 / 360, about 1.639, which makes the strip 524.444
    // wide and 81.944 high. Centred, it starts at 377.778 on a width of 1280 and at 32.778 on a
    // width of 590. The band has the same height but spans the full width.
    struct Case {
        int width, height;
        Rect strip, band;
    } cases[] = {
        {1280, 720, {320, 0, 640, 100}, {0, 0, 1280, 100}},
        {1280, 590, {377.778f, 0, 524.444f, 81.944f}, {0, 0, 1280, 81.944f}},
        {590, 1280, {32.778f, 0, 524.444f, 81.944f}, {0, 0, 590, 81.944f}},
    };
    // The expected values are rounded to three decimals, so exact equality would fail.
    auto near = [](Rect a, Rect b) {
        return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f &&
               std::abs(a.width - b.width) < 0.01f && std::abs(a.height - b.height) < 0.01f;
    };
    AdWorld w(0.5f);
    auto banner = ads::createBanner(ads::unitId(ads::AdUnit::Banner), ads::AdSize::Banner,
                                    ads::AdPosition::Bottom);
    banner->load(ads::defaultRequest());
    EXPECT_EQ(w.service.bannerBands().size(), 1u) << "kept while it loads";
    w.t.seconds(0.5);
    for (const Case& c : cases) {
        // No frame runs after the resize, so strip and band must already follow the new size when
        // they are asked for.
        w.t.engine().resizeScreen(c.width, c.height);
        ASSERT_EQ(w.service.bannerStrips().size(), 1u);
        EXPECT_TRUE(near(w.service.bannerStrips()[0], c.strip)) << c.width << "x" << c.height;
        EXPECT_TRUE(near(w.service.bannerBands()[0], c.band)) << c.width << "x" << c.height;
    }
    // The same banner is loaded again, this time sure to fail, and 0.6 s is enough for its latency
    // of 0.5 s to pass.
    w.service.settings().fillRate = 0;
    banner->load(ads::defaultRequest());
    w.t.seconds(0.6);
    EXPECT_TRUE(w.service.bannerBands().empty()) << "a failed load frees the band";
}

// Drops one advertisement while it loads and another just after show(), before the step that would
// report it open. Neither may raise an event afterwards, and the overlay must go too.
TEST(AdService, AnAdvertisementDroppedByTheGameHearsNothingMore) {
    AdWorld w(0.2f);
    auto loading = w.interstitial();
    loading->load(ads::defaultRequest());
    loading.reset();
    auto shown = w.rewarded();
    shown->load(ads::defaultRequest());
    w.t.seconds(0.2);
    // Removes the second one's own "loaded", which was rightly heard while it was still held.
    w.events.clear();
    shown->show();
    shown.reset();
    w.t.seconds(5);
    EXPECT_TRUE(w.events.empty());
    EXPECT_FALSE(w.service.overlay());
}

// The handler assigns to `current` and so gives up the test's only pointer to the advertisement
// whose event is still running. The service has to get through the rest of that event all the
// same.
TEST(AdService, AClosedHandlerMayReplaceTheAdvertisementThatRaisedIt) {
    AdWorld w(0);
    std::shared_ptr<ads::Rewarded> current;
    std::function<void()> request = [&] {
        current = ads::createRewarded(ads::unitId(ads::AdUnit::Rewarded));
        // Each replacement gets the same handler, so the chain could go on for any number of
        // showings.
        current->onClosed.subscribe([&] { request(); });
        current->load(ads::defaultRequest());
    };
    request();
    w.t.frames(1);
    // Kept only to compare addresses and never followed, as the object may be gone by then. The
    // replacement is created before the old one is released, so the two addresses differ.
    auto* first = current.get();
    current->show();
    // Covers the 4 seconds of the overlay and the new load, which has no latency and needs only a
    // step.
    w.t.seconds(5);
    EXPECT_NE(current.get(), first);
    EXPECT_TRUE(current->isLoaded());
}

TEST(AdService, TheInitialiseCallbackRunsAtTheNextStep) {
    AdWorld w;
    bool ready = false;
    ads::initialize([&] { ready = true; });
    EXPECT_FALSE(ready);
    w.t.frames(1);
    EXPECT_TRUE(ready);
}

// A tap meant for the advertisement must never press the game's button beneath it.
TEST(AdService, AFullScreenAdvertisementTakesEveryTapUntilItCloses) {
    // The button lies in the middle of the screen, where all the taps go, so each would press it
    // if the advertisement let it through.
    AdWorld w(0);
    ASSERT_TRUE(w.t.loadSceneText("Menu", R"({"objects": [{"name": "StartButton",
      "components": [{"type": "UiRect", "size": [200, 100]}, {"type": "Button"}]}]})"));
    int presses = 0;
    findObject("StartButton")->component<Button>()->addListener([&] { ++presses; });
    auto ad = w.interstitial();
    ad->load(ads::defaultRequest());
    w.t.frames(1);
    // Pressed before it opens, let go while it shows; then a tap, a scripted click, and the
    // close control; once it is closed the same tap presses the button.
    std::string error;
    auto script = engine::InputScript::parse(R"({"events": [
      {"at": 0.1, "pointerDown": [640, 360]}, {"at": 0.3, "pointerUp": [640, 360]},
      {"at": 0.5, "pointerDown": [640, 360]}, {"at": 0.55, "pointerUp": [640, 360]},
      {"at": 0.6, "click": "StartButton"},
      {"at": 1.0, "click": "AdCloseButton"},
      {"at": 1.5, "pointerDown": [640, 360]}, {"at": 1.55, "pointerUp": [640, 360]}]})",
                                             "taps.json", error);
    ASSERT_TRUE(script) << error;
    w.t.engine().setInputScript(std::make_unique<engine::InputScript>(std::move(*script)));
    // Stops between the press at 0.1 s and its release at 0.3 s, so the advertisement opens with
    // the pointer held down on the button. The release must then not count as a click.
    w.t.seconds(0.2);
    ad->show();
    w.t.seconds(0.3);
    // About 0.52 s have passed, so the second tap is down at this moment.
    EXPECT_TRUE(w.t.engine().input().pointerOverUi()) << "the whole screen is the advertisement";
    w.t.seconds(0.5);
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(w.t.logged("UI: click on \"StartButton\" taken by the full-screen advertisement"));
    // The scripted click did find the button and was refused; a message about an unknown name
    // would mean that it had failed for another reason.
    EXPECT_FALSE(w.t.logged("input script: no button named \"StartButton\""));
    w.t.seconds(0.1);
    // Left alone it would have lasted 3 seconds, so it was the close control at 1.0 s that ended
    // it.
    EXPECT_FALSE(w.service.overlay());
    w.t.seconds(0.5);
    // Exactly one press: the tap at 1.5 s arrives, and none of the earlier ones was kept back and
    // delivered late.
    EXPECT_EQ(presses, 1);
}

}  // namespace
}  // namespace rs
