/*
 * Builds a main menu and a shop out of scene text and runs them on a test engine with fixed
 * advertising timings. A test constructs the fixture, which sets up the service and writes the
 * scene files, then loads the menu or goes on to the shop. Construction has to come first, because
 * the manager in the menu sends its requests from its start hook and they use the settings in
 * force then. Time moves only when a test advances the engine, so the durations set here are the
 * ones tests count against.
 */
#pragma once
// A small main menu for the advertising and menu tests: the manager with its cover, the
// menu's three buttons (one above another, as a tap finds them), and stand-ins for the scenes
// the menu leads to.
#include <algorithm>
#include <string>

#include "core/scene.h"
#include "engine/ads/AdService.h"
#include "support/TestEngine.h"

namespace rs::test {

// The manager finds its cover by the path Canvas/Cover, so renaming either object breaks the fade.
// The cover fills the screen above the buttons but starts transparent and lets the pointer
// through, or no tap would reach them. Operation names must match the controller's spelling
// exactly, including the odd capital in OnCLickClose.
inline constexpr const char* kMenuScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                     "size": [0, 0]}],
   "children": [
     {"name": "StartButton", "components": [{"type": "UiRect", "position": [0, 120]},
       {"type": "Button", "onClick": [{"target": "Menu", "operation": "OnClickStart"}]}]},
     {"name": "CloseButton", "components": [{"type": "UiRect"},
       {"type": "Button", "onClick": [{"target": "Menu", "operation": "OnCLickClose"}]}]},
     {"name": "ShopButton", "components": [{"type": "UiRect", "position": [0, -120]},
       {"type": "Button", "onClick": [{"target": "Menu", "operation": "OnClickShop"}]}]},
     {"name": "Cover", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                       "size": [0, 0]},
       {"type": "Image", "color": [0, 0, 0, 0], "blocksPointer": false}]}]},
  {"name": "Ads", "components": [{"type": "Ads", "m_background": "Canvas/Cover"}]},
  {"name": "Menu", "components": [{"type": "MainController"}]}
]})";

// Looks through all loaded scenes, as there can be more than one at a time.
inline bool sceneLoaded(const std::string& name) {
    auto all = scenes::loaded();
    return std::any_of(all.begin(), all.end(), [&](const auto& s) { return s.name == name; });
}

// A shop with a Tommy item (50 a purchase), a grenade item (3) and an inactive bomber item.
inline constexpr const char* kShopScene = R"({"objects": [
  {"name": "Shop", "components": [{"type": "ShopController"}], "children": [
    {"name": "Tommy", "components": [{"type": "Weapon", "m_nameWeapon": "Tommy", "UnitPrice": 50,
       "m_textName": "Shop/Tommy/Name", "m_textCount": "Shop/Tommy/Count",
       "m_textAmount": "Shop/Tommy/Amount", "m_btnBuy": "Shop/Tommy/BuyTommy"}],
     "children": [{"name": "Name", "components": [{"type": "Label", "text": "Tommy Gun"}]},
                  {"name": "Count", "components": [{"type": "Label"}]},
                  {"name": "Amount", "components": [{"type": "Label"}]},
                  {"name": "BuyTommy", "components": [{"type": "Button",
                     "onClick": [{"target": "Shop/Tommy", "operation": "OnClickBuy"}]}]}]},
    {"name": "Bomber", "active": false, "components": [{"type": "Weapon",
       "m_nameWeapon": "Bomber", "UnitPrice": 10, "m_textCount": "Shop/Bomber/Count",
       "m_textAmount": "Shop/Bomber/Count"}],
     "children": [{"name": "Count", "components": [{"type": "Label", "text": "untouched"}]}]},
    {"name": "Grenade", "components": [{"type": "Weapon", "m_nameWeapon": "Grenade",
       "UnitPrice": 3, "m_textCount": "Shop/Grenade/Count", "m_textAmount": "Shop/Grenade/Amount"}],
     "children": [{"name": "Count", "components": [{"type": "Label"}]},
                  {"name": "Amount", "components": [{"type": "Label"}]}]},
    {"name": "ShopCloseButton", "components": [{"type": "Button",
       "onClick": [{"target": "Shop", "operation": "OnClickClose"}]}]}]}
]})";

// The advertising service's settings are set before the menu starts its requests.
struct Menu {
    // Declared before the service reference, which is bound to a module owned by this engine;
    // members are initialised in declaration order.
    TestEngine t;
    engine::AdServiceModule& service;

    // A fill of 1 answers each request with an advertisement and 0 with a failure, so neither
    // leaves anything to chance.
    explicit Menu(float fill = 1, float latency = 0.5f)
        : service(*t.engine().module<engine::AdServiceModule>()) {
        service.settings().fillRate = fill;
        service.settings().latencySeconds = latency;
        service.settings().interstitialSeconds = 3;
        service.settings().rewardedSeconds = 4;
        // Bare scenes, so that loading by name finds a file and a test can tell where it has
        // arrived.
        t.writeAsset("scenes/LoadScene.json", R"({"objects": [{"name": "Loading"}]})");
        t.writeAsset("scenes/Shop.json", R"({"objects": [{"name": "ShopRoot"}]})");
    }
    bool load() { return t.loadSceneText("Main", kMenuScene); }
    // The menu, its requests loaded, then the shop.
    bool openShop() {
        if (!load()) return false;
        // Twice the default latency, so a purchase can be made as soon as the shop is open.
        t.seconds(1);
        // Replaces the bare shop written by the constructor, and so must come before the load.
        t.writeAsset("scenes/Shop.json", kShopScene);
        scenes::load("Shop");
        // The first frame performs the load, the second runs the start hooks that fill in the
        // labels.
        t.frames(2);
        return sceneLoaded("Shop");
    }
};

}  // namespace rs::test
