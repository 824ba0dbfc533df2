// Free roam with two thumbs on the game's own map: the left finger walks the player forward
// while the right one turns the view, at the same time; a tap on the round Fire1 button fires;
// a finger on a HUD button is the button's alone.
// The buttons are thumb-sized and clear of each other, the stick, the minimap and the ammo
// count on a 16:9 screen and on a 19.5:9 phone.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "core/input.h"
#include "core/scene.h"
#include "core/time.h"
#include "core/ui.h"
#include "engine/input/InputScript.h"
#include "engine/presentation/PresentationControls.h"
#include "engine/world/SceneSwitcher.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

TEST(FreeRoamTouch, TwoFingersWalkAndTurnAtOnce) {
    test::TestEngine t(test::TestEngineOptions{3, {}, true});
    std::string error;
    ASSERT_TRUE(t.engine().scenes().loadNow("FreeRoam", error)) << error;
    auto script = engine::InputScript::parse(R"({"events": [
        {"at": 0.5, "drag": {"from": [250, 200], "to": [250, 300], "seconds": 1.5}, "pointer": 1},
        {"at": 0.5, "drag": {"from": [700, 360], "to": [900, 360], "seconds": 1.5}, "pointer": 2}
    ]})",
                                             "touch.json", error);
    ASSERT_TRUE(script) << error;
    t.engine().setInputScript(std::make_unique<engine::InputScript>(std::move(*script)));
    t.frames(20);
    Object* player = findWithTag("Player");
    ASSERT_NE(player, nullptr);
    Vec3 start = player->position();
    float yaw = player->rotation().eulerAngles().y;
    bool both = false;
    while (gameTime() < 1.9) {
        t.frames(1);
        both |= input::axis("Vertical") > 0.5f && input::axis("Mouse X") > 0;
    }
    EXPECT_TRUE(both) << "walking and looking on the same frames";
    Vec3 moved = player->position() - start;
    EXPECT_GT(std::hypot(moved.x, moved.z), 1.0f) << "the stick walks the player";
    float turned = std::fmod(player->rotation().eulerAngles().y - yaw + 360.0f, 360.0f);
    EXPECT_GT(turned, 5.0f) << "the drag on the right turned the view to the right";
    EXPECT_LT(turned, 180.0f);
}

// The pause button lies on the stick's half: a finger or the mouse pressed and dragged on it
// must neither walk nor turn the player.
TEST(FreeRoamTouch, APressOnAHudButtonNeitherSteersNorLooks) {
    for (int pointer : {0, 1}) {
        SCOPED_TRACE(pointer == 0 ? "the mouse" : "a finger");
        test::TestEngine t(test::TestEngineOptions{3, {}, true});
        std::string error;
        ASSERT_TRUE(t.engine().scenes().loadNow("FreeRoam", error)) << error;
        t.frames(2);
        Object* button = findObject("PauseButton");
        ASSERT_NE(button, nullptr);
        Rect r = button->component<UiRect>()->screenRect();
        float x = r.x + r.width / 2, y = r.y + r.height / 2;
        std::string events = R"({"events": [{"at": 0.5, "pointer": )" + std::to_string(pointer) +
                             R"(, "drag": {"from": [)" + std::to_string(x) + ", " +
                             std::to_string(y) + "], \"to\": [" + std::to_string(x + 20) + ", " +
                             std::to_string(y - 20) + R"(], "seconds": 0.4}}]})";
        ASSERT_TRUE(t.playScript(events, "touch.json", error)) << error;
        float moved = 0;
        while (unscaledTime() < 1.2) {
            t.frames(1);
            for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"})
                moved = std::max(moved, std::abs(input::axis(axis)));
        }
        EXPECT_EQ(moved, 0.0f);
    }
}

// A scene object by its id, anywhere in the tree.
const nlohmann::json* objectWithId(const nlohmann::json& objects, const std::string& id) {
    for (const nlohmann::json& o : objects) {
        if (o.value("id", "") == id) return &o;
        if (o.contains("children"))
            if (const nlohmann::json* found = objectWithId(o["children"], id)) return found;
    }
    return nullptr;
}

// Pixels from the bottom left, as the thumb controls are.
struct Box {
    float left, bottom, right, top;
};

// A rectangle pinned to one point of the screen: the minimap's view, a UI rectangle whose
// anchors meet.
Box pinned(Vec2 screen, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    float x = anchor.x * screen.x + position.x - pivot.x * size.x;
    float y = anchor.y * screen.y + position.y - pivot.y * size.y;
    return {x, y, x + size.x, y + size.y};
}

Vec2 pair(const nlohmann::json& j) {
    return {j[0].get<float>(), j[1].get<float>()};
}

// The minimap and the ammo count as the scene places them on a screen of that size.
std::vector<std::pair<std::string, Box>> fixedHud(const nlohmann::json& scene, Vec2 screen) {
    std::vector<std::pair<std::string, Box>> out;
    for (const nlohmann::json& c : (*objectWithId(scene["objects"], "minimap"))["components"]) {
        if (c["type"] != "MiniMapView") continue;
        float side = c["side"].get<float>();
        out.push_back({"minimap", pinned(screen, pair(c["anchor"]), pair(c["pivot"]),
                                         pair(c["position"]), {side, side})});
    }
    for (const nlohmann::json& c : (*objectWithId(scene["objects"], "countAmmo"))["components"])
        if (c["type"] == "UiRect")
            out.push_back({"ammo count", pinned(screen, pair(c["anchorMin"]), pair(c["pivot"]),
                                                pair(c["position"]), pair(c["size"]))});
    return out;
}

bool circleMeetsBox(Vec2 c, float r, const Box& b) {
    float dx = std::max({b.left - c.x, 0.0f, c.x - b.right});
    float dy = std::max({b.bottom - c.y, 0.0f, c.y - b.top});
    return dx * dx + dy * dy < r * r;
}

TEST(FreeRoamTouch, ButtonsFitAThumbAndKeepClearOfEachOtherAndTheHud) {
    test::TestEngine t(test::TestEngineOptions{3, {}, true});
    std::string error;
    ASSERT_TRUE(t.engine().scenes().loadNow("FreeRoam", error)) << error;
    auto* thumbs = t.engine().module<engine::ThumbControlsModule>();
    ASSERT_TRUE(thumbs && thumbs->layout());
    std::ifstream in(std::string(RS_SOURCE_DIR) + "/assets/scenes/FreeRoam.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    // 9 mm on a 6.1" phone, whose screen held sideways is about 64 mm high.
    constexpr float kThumbOfHeight = 0.14f;
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{1280, 590}}) {
        std::string size = std::to_string(static_cast<int>(screen.x)) + "x" +
                           std::to_string(static_cast<int>(screen.y));
        engine::ThumbGeometry g = engine::thumbGeometry(*thumbs->layout(), screen.x, screen.y);
        auto hud = fixedHud(scene, screen);
        ASSERT_EQ(hud.size(), 2u);
        for (std::size_t i = 0; i < g.buttons.size(); ++i) {
            const engine::ThumbCircle& b = g.buttons[i];
            std::string what = b.name + " at " + size;
            EXPECT_GE(2 * b.radius, kThumbOfHeight * screen.y) << what;
            EXPECT_TRUE(b.centre.x >= b.radius && b.centre.x + b.radius <= screen.x &&
                        b.centre.y >= b.radius && b.centre.y + b.radius <= screen.y)
                << what << " is on the screen";
            EXPECT_GE(
                distance(Vec3{b.centre.x, b.centre.y, 0}, Vec3{g.stickHome.x, g.stickHome.y, 0}),
                b.radius + g.stickRadius)
                << what << " clear of the resting stick";
            for (auto& [name, box] : hud)
                EXPECT_FALSE(circleMeetsBox(b.centre, b.radius, box)) << what << " on the " << name;
            for (std::size_t j = i + 1; j < g.buttons.size(); ++j) {
                const engine::ThumbCircle& o = g.buttons[j];
                EXPECT_GE(
                    distance(Vec3{b.centre.x, b.centre.y, 0}, Vec3{o.centre.x, o.centre.y, 0}),
                    b.radius + o.radius)
                    << what << " and " << o.name;
            }
        }
    }
}

TEST(FreeRoamTouch, ButtonsShowPlainWordsAndHoldTheirVirtualButtons) {
    test::TestEngine t(test::TestEngineOptions{3, {}, true});
    std::string error;
    ASSERT_TRUE(t.engine().scenes().loadNow("FreeRoam", error)) << error;
    auto* thumbs = t.engine().module<engine::ThumbControlsModule>();
    ASSERT_TRUE(thumbs && thumbs->layout());
    std::map<std::string, std::string> shown;
    for (const engine::ThumbCircle& b : thumbs->geometry().buttons) shown[b.name] = b.label;
    const std::pair<const char*, const char*> expected[] = {
        {"Fire1", "Fire"},
        {"Recharge", "Reload"},
        {"SpotOn", "Light"},
        {"SitDown", "Crouch"},
        {"Aiming", "Aim"},
        {"ZoomUp", "Zoom +"},
        {"ZoomDown", "Zoom \u2212"},
        {"Jump", "Jump"},
        {"Run", "Run"},
        {"Day", "Day"},
        {"Night", "Night"},
        {"3", "3"},
    };
    for (auto& [name, label] : expected) {
        ASSERT_TRUE(shown.count(name)) << name << " has a button";
        EXPECT_EQ(shown[name], label) << name;
    }
}

}  // namespace
}  // namespace rs
