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
#include "support/MenuPaths.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

using nlohmann::json;

using namespace test;  // the menu paths: toRun, toFreeRoamPaused, ...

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
        std::function<void(MenuGame&)> reach;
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
        MenuGame g;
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
