// The game's panels reached from the menu as a player reaches them: a finger's tap anywhere on
// a panel (its dimming, its box, a title) presses nothing drawn beneath it, while the panel's
// own buttons still take their taps. A full-screen advertisement takes every tap.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "character/Health.h"
#include "core/scene.h"
#include "core/ui.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyHealth.h"
#include "engine/ads/AdService.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/LayoutReport.h"
#include "engine/world/SceneSwitcher.h"
#include "run/GameController.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

using nlohmann::json;

struct Game {
    test::TestEngine t{test::TestEngineOptions{1, {}, true}};

    Game() {
        auto& ads = *t.engine().module<engine::AdServiceModule>();
        ads.settings().fillRate = 1;
        ads.settings().latencySeconds = 0.2f;
        ads.settings().interstitialSeconds = 1;
        std::string error;
        EXPECT_TRUE(t.engine().scenes().loadNow("Main", error)) << error;
        t.seconds(1);
    }
    void click(const char* button) { ASSERT_TRUE(t.engine().clickButton(button)) << button; }
    static std::string sceneNow() {
        auto s = scenes::loaded();
        return s.empty() ? "" : s.back().name;
    }
    void until(const char* scene, double seconds) {
        for (int i = 0; i < seconds * 60 && sceneNow() != scene; ++i) t.frames(1);
        ASSERT_EQ(sceneNow(), scene);
        t.seconds(0.5);
    }
    void tap(Vec2 at) {
        t.engine().input().setPointer(true, at);
        t.frames(1);
        t.engine().input().setPointer(false, at);
        t.frames(2);
    }
};

void toRun(Game& g) {
    g.click("StartButton");
    g.until("GameFPS", 10);
    g.t.seconds(1);
}
void toRunPaused(Game& g) {
    toRun(g);
    g.click("PauseButton");
    g.t.frames(2);
}
void toRunSettings(Game& g) {
    toRunPaused(g);
    g.click("PauseSettingsButton");
    g.t.frames(2);
}
void toGameOver(Game& g) {
    toRun(g);
    GameController::instance->GameOver();
    g.t.seconds(1);
}
void toFreeRoam(Game& g) {
    g.click("FreeRoamButton");
    g.until("FreeRoam", 10);
}
void toFreeRoamPaused(Game& g) {
    toFreeRoam(g);
    g.click("PauseButton");
    g.t.frames(2);
}
void toFreeRoamSettings(Game& g) {
    toFreeRoamPaused(g);
    g.click("PauseSettingsButton");
    g.t.frames(2);
}
void toDeathPanel(Game& g) {
    toFreeRoam(g);
    findObject("Player")->component<Health>()->health = 0;
    g.t.seconds(4);
}
void toClearPanel(Game& g) {
    toFreeRoam(g);
    for (EnemyHealth* e : findComponents<EnemyHealth>())
        if (EnemyAI* ai = e->component<EnemyAI>(); ai && ai->navMeshEnable) e->health = 0;
    g.t.frames(3);
}
void toLeaveQuestion(Game& g) {
    toFreeRoam(g);
    g.t.engine().input().setButton("Reboot", true);
    g.t.frames(1);
    g.t.engine().input().setButton("Reboot", false);
    g.t.frames(2);
}
void toMenuSettings(Game& g) {
    g.click("SettingsButton");
    g.t.frames(2);
}
void toInterstitial(Game& g) {
    g.click("StartButton");
    g.t.frames(2);
}

Vec2 middle(const json& rect) {
    return {rect[0].get<float>() + rect[2].get<float>() / 2,
            rect[1].get<float>() + rect[3].get<float>() / 2};
}

// The buttons the report lists before the panel's first element, which it therefore covers;
// all of them under an empty panel path, as a full-screen advertisement covers the whole UI.
std::vector<std::pair<std::string, Vec2>> beneath(const json& report, const std::string& panel) {
    std::vector<std::pair<std::string, Vec2>> out;
    for (const json& e : report["elements"]) {
        std::string path = e["path"].get<std::string>();
        if (!panel.empty() && path.rfind(panel, 0) == 0) break;
        if (e["kind"] == "button") out.emplace_back(path, middle(e["rect"]));
    }
    return out;
}

TEST(ModalPanels, ATapOnAPanelPressesNothingBeneathItAndItsOwnButtonsStillWork) {
    struct Case {
        const char* name;
        std::function<void(Game&)> reach;
        const char* panel;  // the report's path of the panel's root
        const char* own;    // one of its buttons, tapped last; none when empty
    } cases[] = {
        {"run paused", toRunPaused, "HUD/PanelPause", "ContinueButton"},
        {"run's settings", toRunSettings, "SettingsPanel", "SettingsCloseButton"},
        {"game over", toGameOver, "HUD/PanelGameOver", "MenuButton"},
        {"free-roam pause", toFreeRoamPaused, "HUD/PausePanel/Panel", "ContinueButton"},
        {"free roam's settings", toFreeRoamSettings, "HUD/SettingsPanel", "SettingsCloseButton"},
        {"death panel", toDeathPanel, "HUD/EndPanel", "AgainButton"},
        {"clear panel", toClearPanel, "HUD/EndPanel", "EndMenuButton"},
        {"leave question", toLeaveQuestion, "HUD/LeavePanel", "LeaveNoButton"},
        {"menu's settings", toMenuSettings, "SettingsPanel", "SettingsCloseButton"},
        {"interstitial advertisement", toInterstitial, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        c.reach(g);
        if (::testing::Test::HasFatalFailure()) return;
        std::vector<std::string> clicked;
        for (Button* b : findComponents<Button>(true))
            b->addListener([&clicked, name = b->object().name] { clicked.push_back(name); });
        json report = engine::layoutReport(g.t.engine());
        auto covered = beneath(report, c.panel);
        for (const auto& [path, at] : covered) {
            g.tap(at);
            EXPECT_TRUE(clicked.empty())
                << "a tap on the panel over " << path << " clicked " << clicked.front();
            if (!clicked.empty()) break;  // the screen has changed; the rest tells nothing
        }
        if (*c.own == 0) continue;
        Object* own = findObject(c.own);
        ASSERT_TRUE(own && own->component<UiRect>()) << c.own;
        Rect r = own->component<UiRect>()->screenRect();
        g.tap({r.x + r.width / 2, r.y + r.height / 2});
        EXPECT_EQ(clicked, std::vector<std::string>{c.own}) << "the panel's own button";
    }
}

}  // namespace
}  // namespace rs
