// The end of free roam on the game's own map, through input scripts: the HUD's kill counter and
// hit marker follow shots at a dummy and kills; death plays the death camera and then shows
// the panel with what the player did, whose Again loads the map afresh; "Reboot" asks a live
// player first and takes a dead one at once; the last kill shows "Map clear" and keeps the
// best time in the preference store, which a slower clear leaves alone. The panels stop time,
// hide the thumb controls and the pause button, hold keys, buttons and sticks, and fit a 16:9 and
// a 19.5:9 screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "character/Health.h"
#include "character/WeaponAmmo.h"
#include "core/input.h"
#include "core/prefs.h"
#include "core/scene.h"
#include "core/time.h"
#include "core/ui.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyHealth.h"
#include "engine/input/InputScript.h"
#include "engine/input/VirtualInput.h"
#include "engine/presentation/PresentationControls.h"
#include "engine/world/SceneSwitcher.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// "Mouse X" at 0.5 turns the player 1 degree a frame: 90 frames face the dummies (+x).
constexpr const char* kFaceTheDummies = R"(
  {"at": 0.2, "axis": "Mouse X", "value": 0.5}, {"at": 1.7, "axis": "Mouse X", "value": 0},
  {"at": 2.0, "press": "Fire1"}, {"at": 3.0, "release": "Fire1"})";

constexpr const char* kBestKey = "FreeRoamBestTime";

struct EndScenario : ::testing::Test {
    std::filesystem::path store =
        std::filesystem::temp_directory_path() / ("rs-end-" + std::to_string(::getpid()) + ".db");
    std::unique_ptr<test::TestEngine> t;

    void TearDown() override {
        t.reset();
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(store.string() + end);
    }
    void start(const std::string& events) {
        t = std::make_unique<test::TestEngine>(test::TestEngineOptions{5, store, true});
        std::string error;
        ASSERT_TRUE(t->engine().scenes().loadNow("FreeRoam", error)) << error;
        ASSERT_TRUE(t->playScript(R"({"events": [)" + events + "]}", "end.json", error)) << error;
        t->frames(1);
    }
    void untilUnscaled(double seconds) {
        while (unscaledTime() < seconds - 1e-6) t->frames(1);
    }
    bool thumbsShown() { return t->engine().module<engine::ThumbControlsModule>()->shown(); }
    static std::string sceneNow() {
        auto s = scenes::loaded();
        return s.empty() ? "" : s.back().name;
    }
    // The text of an active label, "" when it is not shown.
    static std::string text(const char* name) {
        Object* o = findObject(name);
        Label* l = o ? o->component<Label>() : nullptr;
        return l ? l->text : "";
    }
    static bool markShown(const char* name) {
        Object* o = findObject(name);
        Image* i = o ? o->component<Image>() : nullptr;
        return i && i->isActiveAndEnabled();
    }
    static Health& player() { return *findObject("Player")->component<Health>(); }
    static int health(const char* enemy) {
        return findObject(enemy)->component<EnemyHealth>()->health;
    }
    // Every enemy that hunts the player falls at once (the dummies stay).
    static void killTheHunters() {
        for (EnemyHealth* e : findComponents<EnemyHealth>())
            if (EnemyAI* ai = e->component<EnemyAI>(); ai && ai->navMeshEnable) e->health = 0;
    }
    // "m:ss.hh" to hundredths.
    static int hundredths(const std::string& clock) {
        int m = 0, s = 0, h = 0;
        return std::sscanf(clock.c_str(), "%d:%d.%d", &m, &s, &h) == 3 ? (m * 60 + s) * 100 + h
                                                                       : -1;
    }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out(1);
        for (char c : text)
            if (c == '\n')
                out.emplace_back();
            else
                out.back().push_back(c);
        return out;
    }
};

TEST_F(EndScenario, TheKillCounterAndTheHitMarkerFollowHitsAndKills) {
    start(kFaceTheDummies);
    EXPECT_EQ(text("KillCounter"), "Kills 0 / 15") << "the dummies are not counted";
    EXPECT_FALSE(markShown("HitMark"));
    EXPECT_FALSE(markShown("KillMark"));

    // Every shot that lands on the dummy flashes the hit mark at once; between shots it goes.
    t->until(1.9);
    int before = health("Dummy 1"), landed = 0;
    bool flashed = true, wentOut = false;
    while (gameTime() < 3.0) {
        t->frames(1);
        if (health("Dummy 1") == before) {
            wentOut |= !markShown("HitMark");
            continue;
        }
        before = health("Dummy 1");
        ++landed;
        t->frames(1);  // the marker reads the tally, which may look after it in the frame
        flashed &= markShown("HitMark") && !markShown("KillMark");
    }
    ASSERT_GE(landed, 2);
    EXPECT_TRUE(flashed) << "every hit flashes";
    EXPECT_TRUE(wentOut) << "a flash is short";
    t->until(3.5);
    EXPECT_FALSE(markShown("HitMark"));
    EXPECT_EQ(text("KillCounter"), "Kills 0 / 15") << "a dummy hit is no kill";

    // A kill shows the other look, held longer, and counts; a dummy's death only shows it.
    struct Kill {
        const char* enemy;
        const char* counter;
    } kills[] = {{"Ghoul Lurker", "Kills 1 / 15"}, {"Dummy 2", "Kills 1 / 15"}};
    for (const Kill& k : kills) {
        SCOPED_TRACE(k.enemy);
        findObject(k.enemy)->component<EnemyHealth>()->health = 0;
        t->frames(2);
        EXPECT_TRUE(markShown("KillMark"));
        EXPECT_FALSE(markShown("HitMark")) << "the kill look takes its place";
        EXPECT_EQ(text("KillCounter"), k.counter);
        t->seconds(0.3);
        EXPECT_TRUE(markShown("KillMark")) << "held longer than a hit";
        t->seconds(0.4);
        EXPECT_FALSE(markShown("KillMark"));
    }
}

TEST_F(EndScenario, DeathShowsTheDeathCameraThenThePanelWithTheFiguresAndAgainReloadsTheMap) {
    start(std::string(kFaceTheDummies) + R"(,
        {"at": 9.0, "tap": "Pause"}, {"at": 9.5, "click": "AgainButton"})");
    double begun = gameTime();
    t->until(3.5);
    auto* pistol = findObject("Player")->find("Main Camera/HandsGun")->component<WeaponAmmo>();
    int shots = 7 - pistol->bulletCount;
    ASSERT_GE(shots, 2);
    // A shot at eye height meets the dummy where its neck joins its head: body (21) or head (24).
    int lost = 1000 - health("Dummy 1");
    EXPECT_TRUE(lost >= 21 * shots && lost <= 24 * shots) << "every shot landed: lost " << lost;
    findObject("Ghoul Lurker")->component<EnemyHealth>()->health = 0;
    t->frames(1);

    // Death: the fall plays for three seconds before the panel, the blood veils the view.
    t->until(4.0);
    player().SetDamage(player().health);
    double died = gameTime();
    Object* camera = findWithTag("MainCamera");
    t->until(died + 2.9);
    EXPECT_FALSE(findObject("EndTitle")) << "the death camera first";
    EXPECT_EQ(timeScale(), 1);
    EXPECT_LT(camera->position().y, 0.7f) << "the camera lies on the ground";
    RawImage* blood = findObject("BloodOverlay")->component<RawImage>();
    EXPECT_LE(blood->color.a, 0.35f) << "the fall is seen through the blood";
    EXPECT_GT(blood->color.r, 5 * blood->color.g) << "red";

    untilUnscaled(died + 3.05);  // the panel stops game time
    ASSERT_EQ(text("EndTitle"), "You died");
    EXPECT_EQ(text("FigureNames"), "Kills\nTime\nShots\nAccuracy");
    auto values = lines(text("FigureValues"));
    ASSERT_EQ(values.size(), 4u) << text("FigureValues");
    EXPECT_EQ(values[0], "1 / 15");
    EXPECT_NEAR(hundredths(values[1]), (died - begun) * 100, 3) << values[1];
    EXPECT_EQ(values[2], std::to_string(shots));
    EXPECT_EQ(values[3], "100%");
    EXPECT_EQ(timeScale(), 0);
    EXPECT_FALSE(thumbsShown());
    EXPECT_FALSE(findObject("PauseButton")) << "the pause could let time run under the panel";
    EXPECT_FALSE(prefs::has(kBestKey)) << "a death is no best time";

    // The panel holds; a pause press does nothing; Again loads the map afresh, at full speed.
    untilUnscaled(9.4);
    EXPECT_EQ(text("EndTitle"), "You died");
    EXPECT_EQ(timeScale(), 0);
    EXPECT_FALSE(findObject("PausedTitle"));
    Object* oldPlayer = findObject("Player");
    untilUnscaled(9.55);
    EXPECT_EQ(sceneNow(), "FreeRoam");
    EXPECT_NE(findObject("Player"), oldPlayer) << "a new map";
    EXPECT_EQ(player().health, 100);
    EXPECT_EQ(text("KillCounter"), "Kills 0 / 15");
    EXPECT_FALSE(findObject("EndTitle"));
    EXPECT_EQ(timeScale(), 1);
    EXPECT_TRUE(thumbsShown());
}

TEST_F(EndScenario, RebootAsksALivePlayerFirstAndTakesADeadOneAtOnce) {
    struct Case {
        const char* what;
        bool dead;
        const char* answer;  // clicked at 1.0 s, "" for none
        bool asked;          // the question showed at 0.6 s
        const char* scene;   // at 1.2 s
    } cases[] = {
        {"alive, No: back to the map, time running", false, "LeaveNoButton", true, "FreeRoam"},
        {"alive, Yes: to the menu", false, "LeaveYesButton", true, "Main"},
        {"dead: to the menu at once", true, "", false, "Main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string answer =
            *c.answer ? std::string(R"(, {"at": 1.0, "click": ")") + c.answer + "\"}" : "";
        start(R"({"at": 0.5, "tap": "Reboot"})" + answer);
        if (c.dead) player().SetDamage(100);
        untilUnscaled(0.6);
        EXPECT_EQ(text("LeaveQuestion") == "Leave to the menu?", c.asked);
        if (c.asked) {
            EXPECT_EQ(sceneNow(), "FreeRoam");
            EXPECT_EQ(timeScale(), 0);
            EXPECT_FALSE(thumbsShown());
            EXPECT_FALSE(findObject("PauseButton"));
        }
        untilUnscaled(1.2);
        EXPECT_EQ(sceneNow(), c.scene);
        EXPECT_EQ(timeScale(), 1);
        if (sceneNow() == "FreeRoam") {
            EXPECT_FALSE(findObject("LeaveQuestion"));
            EXPECT_TRUE(thumbsShown());
            EXPECT_TRUE(findObject("PauseButton"));
        }
        t.reset();
    }
}

TEST_F(EndScenario, TheLastKillShowsMapClearAndKeepsTheBestTime) {
    struct Clear {
        const char* what;
        double after;  // game seconds on the map
        bool newBest;
    } clears[] = {
        {"the first clear is the best so far", 2.0, true},
        {"a slower clear keeps the better one", 4.0, false},
        {"a faster one takes its place", 1.0, true},
    };
    start("");
    int best = -1;
    std::string bestText;
    for (const Clear& c : clears) {
        SCOPED_TRACE(c.what);
        double begun = gameTime();
        t->until(begun + c.after);
        killTheHunters();
        t->frames(2);
        ASSERT_EQ(text("EndTitle"), "Map clear");
        EXPECT_EQ(timeScale(), 0);
        EXPECT_FALSE(thumbsShown());
        EXPECT_EQ(text("FigureNames"), "Kills\nTime\nShots\nAccuracy\nBest");
        auto values = lines(text("FigureValues"));
        ASSERT_EQ(values.size(), 5u) << text("FigureValues");
        EXPECT_EQ(values[0], "15 / 15");
        int time = hundredths(values[1]);
        EXPECT_NEAR(time, c.after * 100, 3) << values[1];
        EXPECT_EQ(values[3], "-") << "no shot, no accuracy";
        if (c.newBest) best = time, bestText = values[1];
        EXPECT_EQ(prefs::get(kBestKey, -1), best) << "in hundredths of a second";
        EXPECT_EQ(values[4], bestText + (c.newBest ? "  new!" : ""));

        // Again, through the panel's own button.
        ASSERT_TRUE(input::feed::tapUiButton("AgainButton"));
        t->frames(1);
        ASSERT_EQ(sceneNow(), "FreeRoam");
        EXPECT_FALSE(findObject("EndTitle"));
        EXPECT_EQ(timeScale(), 1);
    }
}

// Each end panel has the screen as the pause panel has it: while it shows, a key, a gamepad
// button or a stick reads as nothing to the game, and whatever was held under it stays quiet
// after it until let go; once it has given the screen back, input acts again.
TEST_F(EndScenario, TheEndPanelsHoldKeysButtonsAndSticksWhileTheyShow) {
    struct Case {
        const char* what;
        const char* events;     // the input script that brings it up, if any
        const char* closeWith;  // the panel's button that gives the screen back
        void (*bringUp)(test::TestEngine&);
    } cases[] = {
        {"You died", "", "AgainButton",
         [](test::TestEngine& e) {
             player().SetDamage(100);
             e.seconds(3.1);
         }},
        {"Map clear", "", "AgainButton", [](test::TestEngine&) { killTheHunters(); }},
        {"Leave to the menu?", R"({"at": 0.1, "tap": "Reboot"})", "LeaveNoButton",
         [](test::TestEngine& e) { e.frames(20); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.events);
        engine::VirtualInput& in = t->engine().input();
        c.bringUp(*t);
        t->frames(2);
        ASSERT_EQ(timeScale(), 0) << "the panel is up";
        in.setButton("Jump", true);
        in.setKey("F", true);
        in.setAxis("Mouse X", 1);
        t->frames(2);
        EXPECT_FALSE(input::button("Jump")) << "a gamepad button";
        EXPECT_FALSE(input::key("F")) << "a key";
        EXPECT_EQ(input::axis("Mouse X"), 0) << "a stick";

        ASSERT_TRUE(input::feed::tapUiButton(c.closeWith));
        t->frames(2);
        ASSERT_EQ(timeScale(), 1) << "the panel gave the screen back";
        EXPECT_FALSE(input::button("Jump")) << "held through the panel, still quiet";
        in.setButton("Jump", false);
        in.setKey("F", false);
        in.setAxis("Mouse X", 0);
        t->frames(2);
        in.setButton("Jump", true);
        in.setKey("F", true);
        in.setAxis("Mouse X", 1);
        t->frames(2);
        EXPECT_TRUE(input::button("Jump"));
        EXPECT_TRUE(input::key("F"));
        EXPECT_EQ(input::axis("Mouse X"), 1);
        t.reset();
    }
}

// The panels' parts, laid out on a 16:9 and a 19.5:9 phone screen: inside the screen, clear of
// each other and of the HUD left beside them, with buttons a thumb can hit.
TEST_F(EndScenario, ThePanelsFitA16By9AndA19Point5By9ScreenWithButtonsForAThumb) {
    start("");
    const char* panels[][8] = {
        {"EndPanel", "Panel/EndTitle", "Panel/FigureNames", "Panel/FigureValues",
         "Panel/AgainButton", "Panel/EndMenuButton", nullptr},
        {"LeavePanel", "Panel/LeaveQuestion", "Panel/LeaveYesButton", "Panel/LeaveNoButton",
         nullptr},
    };
    const char* hud[] = {"HealthText", "KillCounter", "CountAmmo"};
    auto overlap = [](Rect a, Rect b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    };
    for (int height : {720, 590}) {
        SCOPED_TRACE(height);
        t->engine().resizeScreen(1280, height);
        for (const auto& panel : panels) {
            Object* root = findObject(panel[0]);
            ASSERT_NE(root, nullptr) << panel[0];
            Rect box = root->find("Panel")->children()[0]->component<UiRect>()->screenRect();
            EXPECT_TRUE(box.y >= 0 && box.y + box.height <= height) << panel[0];
            for (const char* name : hud)
                EXPECT_FALSE(overlap(box, findObject(name)->component<UiRect>()->screenRect()))
                    << panel[0] << " covers " << name;
            std::vector<std::pair<const char*, Rect>> parts;
            for (int i = 1; panel[i]; ++i) {
                Object* part = root->find(panel[i]);
                ASSERT_NE(part, nullptr) << panel[i];
                Rect r = part->component<UiRect>()->screenRect();
                EXPECT_TRUE(r.x >= box.x && r.y >= box.y && r.x + r.width <= box.x + box.width &&
                            r.y + r.height <= box.y + box.height)
                    << panel[i] << " leaves its box";
                if (part->component<Button>()) {
                    EXPECT_GE(r.height, 88) << panel[i];
                    EXPECT_GE(r.width, 200) << panel[i];
                }
                for (const auto& [other, o] : parts)
                    EXPECT_FALSE(overlap(r, o)) << panel[i] << " and " << other;
                parts.emplace_back(panel[i], r);
            }
        }
    }
}

}  // namespace
}  // namespace rs
