// Every screen of the game, reached from the menu as a player reaches it (so the banner is up),
// laid out on five shapes of screen: what the report says is visible stays on the screen, no
// two controls overlap, no control or text meets the banner or the minimap, and no text half
// covers another element. The check reads only the report's "screen" section, so a panel or
// button added later is checked without a change here. Beneath a full-screen layer (a pause
// panel's dimming) the HUD is covered and not compared with what lies on top of it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "character/Health.h"
#include "core/scene.h"
#include "core/ui.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyHealth.h"
#include "engine/ads/AdService.h"
#include "engine/world/Report.h"
#include "engine/world/SceneSwitcher.h"
#include "run/GameController.h"
#include "support/MenuPaths.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

using nlohmann::json;

struct Piece {
    std::string what, kind, area;  // kind: "button", "text", "image" or "control" (a thumb)
    Rect rect;
    bool round = false;  // a thumb control: the circle inside the rect
};

Rect rectOf(const json& j) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}

// Overlapping by more than rounding, not just touching; `gap` pixels of room asked for
// between them.
constexpr float kSlack = 0.5f;
bool meets(Rect a, Rect b, float gap = 0) {
    gap -= kSlack;
    return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
           b.y < a.y + a.height + gap;
}

bool containsRect(Rect outer, Rect inner) {
    constexpr float e = kSlack;
    return inner.x >= outer.x - e && inner.y >= outer.y - e &&
           inner.x + inner.width <= outer.x + outer.width + e &&
           inner.y + inner.height <= outer.y + outer.height + e;
}

bool circleMeetsRect(Rect circle, Rect b, float gap = 0) {
    float r = circle.width / 2, cx = circle.x + r, cy = circle.y + r;
    float dx = std::max({b.x - cx, 0.0f, cx - (b.x + b.width)});
    float dy = std::max({b.y - cy, 0.0f, cy - (b.y + b.height)});
    return std::hypot(dx, dy) < r + gap - kSlack;
}

bool piecesMeet(const Piece& a, const Piece& b, float gap = 0) {
    if (a.round && b.round) {
        float ra = a.rect.width / 2, rb = b.rect.width / 2;
        return std::hypot(a.rect.x + ra - b.rect.x - rb, a.rect.y + ra - b.rect.y - rb) <
               ra + rb + gap - kSlack;
    }
    if (a.round) return circleMeetsRect(a.rect, b.rect, gap);
    if (b.round) return circleMeetsRect(b.rect, a.rect, gap);
    return meets(a.rect, b.rect, gap);
}

bool related(const Piece& a, const Piece& b) {
    return a.what.starts_with(b.what + "/") || b.what.starts_with(a.what + "/");
}

bool isControl(const Piece& p) {
    return p.kind == "button" || p.kind == "control";
}

std::string show(Rect r) {
    auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    return "[" + n(r.x) + ", " + n(r.y) + ", " + n(r.width) + ", " + n(r.height) + "]";
}

// The faults of one screen, one line each.
std::vector<std::string> layoutFaults(const json& screen) {
    std::vector<std::string> faults;
    Rect whole{0, 0, screen["width"].get<float>(), screen["height"].get<float>()};
    std::vector<Piece> pieces;
    for (const json& e : screen["elements"])
        pieces.push_back({e["path"], e["kind"], e["area"], rectOf(e["rect"])});
    // The last full-screen layer covers what was drawn before it.
    std::size_t top = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].area == "Screen" && containsRect(pieces[i].rect, whole)) top = i;
    bool covered = top > 0;
    for (const json& t : screen["thumbControls"]) {
        float r = t["radius"].get<float>();
        Rect box{t["centre"][0].get<float>() - r, t["centre"][1].get<float>() - r, 2 * r, 2 * r};
        pieces.push_back({"thumb " + t["name"].get<std::string>(), "control", "Clear", box, true});
    }
    std::vector<Rect> banners;
    for (const json& b : screen["banners"]) banners.push_back(rectOf(b));

    for (const Piece& p : pieces)
        if (!containsRect(whole, p.rect))
            faults.push_back(p.what + " leaves the screen " + show(p.rect));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        for (Rect b : banners)
            if (p.area == "Clear" && piecesMeet(p, {"banner", "image", "Screen", b}))
                faults.push_back(p.what + " meets the banner");
        // The map's dark rim is 3 pixels wide: a control flush on it reads as on the map.
        if (!screen["minimap"].is_null() && !covered && p.area == "Clear" &&
            piecesMeet(p, {"minimap", "image", "Clear", rectOf(screen["minimap"])}, 4))
            faults.push_back(p.what + " meets the minimap");
        if (i < top) continue;
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const Piece& q = pieces[j];
            if (related(p, q) || !piecesMeet(p, q)) continue;
            if (isControl(p) && isControl(q)) {
                faults.push_back(p.what + " and " + q.what + " overlap");
            } else if (p.kind != "image" || q.kind != "image") {
                bool inside = (!p.round && containsRect(p.rect, q.rect)) ||
                              (!q.round && containsRect(q.rect, p.rect));
                if (!inside)
                    faults.push_back(p.what + " " + show(p.rect) + " half covers " + q.what + " " +
                                     show(q.rect));
            }
        }
    }
    if (!screen["minimap"].is_null() && !containsRect(whole, rectOf(screen["minimap"])))
        faults.push_back("the minimap leaves the screen");
    return faults;
}

// The game's own scenes, from the menu, with the advertisements of the shipped settings but
// quick to load and always filled.
using namespace test;  // the menu paths: toRun, toFreeRoamPaused, ...

TEST(Layout, EveryScreenFitsEveryShapeClearOfTheBannerAndTheMinimap) {
    struct Screen {
        const char* name;
        std::function<void(MenuGame&)> reach;
        const char* mustShow;  // an element the screen is known by
    } screens[] = {
        {"menu", [](MenuGame&) {}, "Canvas/StartButton"},
        {"shop", toShop, "Shop/ShopCloseButton"},
        {"run", toRun, "HUD/PauseButton"},
        {"run paused", toRunPaused, "HUD/PanelPause/ContinueButton"},
        {"game over", toGameOver, "HUD/PanelGameOver/RestartButton"},
        {"free roam", toFreeRoam, "HUD/PausePanel/PauseButton"},
        {"free-roam pause", toFreeRoamPaused, "HUD/PausePanel/Panel/ContinueButton"},
        {"death panel", toDeathPanel, "HUD/EndPanel/Panel/AgainButton"},
        {"clear panel", toClearPanel, "HUD/EndPanel/Panel/AgainButton"},
    };
    const struct {
        const char* name;
        int width, height;
    } shapes[] = {{"16:9", 1280, 720},
                  {"19.5:9", 1280, 590},
                  {"20:9", 1280, 576},
                  {"4:3", 1024, 768},
                  {"portrait", 590, 1280}};
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        MenuGame g;
        s.reach(g);
        if (::testing::Test::HasFatalFailure()) return;
        for (const auto& shape : shapes) {
            SCOPED_TRACE(shape.name);
            g.t.engine().resizeScreen(shape.width, shape.height);
            g.t.frames(1);
            json screen = engine::buildReport(g.t.engine(), 0)["screen"];
            ASSERT_EQ(screen["banners"].size(), 1u) << "the banner is up";
            bool known = std::any_of(screen["elements"].begin(), screen["elements"].end(),
                                     [&](const json& e) { return e["path"] == s.mustShow; });
            EXPECT_TRUE(known) << s.mustShow << " is shown";
            for (const std::string& fault : layoutFaults(screen)) ADD_FAILURE() << fault;
        }
    }
}

}  // namespace
}  // namespace rs
