// The weapon effects and accessories on the game's own map, played through an input script
// from the main menu: the pistol's draw sound, its knife swing after five seconds of standing
// still, the crosshair gone while aiming, the sniper rifle drawn with its sound, its scope's
// three steps in and out, the flashlight switched on and off with its click, and a reload whose
// sound puts one magazine in.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "character/KnockWithKnife.h"
#include "character/WeaponAmmo.h"
#include "core/animator.h"
#include "core/render.h"
#include "core/scene.h"
#include "core/time.h"
#include "core/ui.h"
#include "engine/input/InputScript.h"
#include "engine/media/Audio.h"
#include "engine/world/SceneSwitcher.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

constexpr const char* kScript = R"({"events": [
  {"at": 0.2, "click": "FreeRoamButton"},
  {"at": 7.0, "press": "Aiming"}, {"at": 7.6, "release": "Aiming"},
  {"at": 8.5, "tap": "7"},
  {"at": 10.0, "tap": "ZoomUp"}, {"at": 10.05, "press": "Aiming"}, {"at": 10.4, "release": "Aiming"}, {"at": 10.5, "tap": "ZoomUp"}, {"at": 11.0, "tap": "ZoomUp"},
  {"at": 11.5, "tap": "ZoomDown"}, {"at": 12.0, "tap": "ZoomDown"},
  {"at": 12.5, "tap": "SpotOn"}, {"at": 13.0, "tap": "SpotOn"},
  {"at": 14.0, "press": "Fire1"}, {"at": 14.1, "release": "Fire1"},
  {"at": 16.0, "press": "Recharge"}, {"at": 16.1, "release": "Recharge"}
]})";

// Sound starts by "parent/object" of the source.
class SoundLog : public Component {
public:
    std::map<std::string, int> plays;
    void lateFrameTick() override {
        auto* audio = engine::Engine::current().module<engine::AudioModule>();
        for (const auto& s : audio->startedThisFrame()) {
            if (!s.source) continue;
            Object& o = s.source->object();
            ++plays[(o.parent() ? o.parent()->name + "/" : "") + o.name];
        }
    }
};

struct FreeRoamAccessoriesScenario : ::testing::Test {
    std::unique_ptr<test::TestEngine> t;
    void SetUp() override {
        t = std::make_unique<test::TestEngine>(test::TestEngineOptions{7, {}, true});
        std::string error;
        ASSERT_TRUE(t->engine().scenes().loadNow("Main", error)) << error;
        ASSERT_TRUE(t->playScript(kScript, "free-roam-accessories.json", error)) << error;
    }
    void until(double seconds) { t->until(seconds); }
};

TEST_F(FreeRoamAccessoriesScenario, KnifeSwingAimingScopeFlashlightAndOneReloadPerSound) {
    while (!findWithTag("Player") && gameTime() < 1.0) t->frames(1);  // the map's first frame next
    Object* player = findWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto& sounds = player->addComponent<SoundLog>();
    Object* pistol = player->find("Main Camera/HandsGun");
    Object* rifle = player->find("Main Camera/HandsSniperRifle");
    Object* crosshair = findObject("Crosshair");
    Light* flashlight = player->find("Main Camera/Flashlight")->component<Light>();
    ASSERT_TRUE(pistol && rifle && crosshair && flashlight);

    // Drawn at the start, then five seconds of standing still: the knife swing, blade live.
    until(2.0);
    EXPECT_EQ(sounds.plays["HandsGun/DrawSound"], 1);
    auto* knife = pistol->find("Blade")->component<KnockWithKnife>();
    Animator* hands = pistol->component<Animator>();
    double swingAt = -1;
    bool live = false;
    while (gameTime() < 6.9) {
        t->frames(1);
        if (swingAt < 0 && hands->currentState(0).is("BaseLayer.Knife")) swingAt = gameTime();
        live |= knife->Activate;
    }
    EXPECT_GT(swingAt, 5.5) << "not before five seconds of idle";
    EXPECT_LT(swingAt, 6.3);
    EXPECT_TRUE(live);
    EXPECT_TRUE(hands->currentState(0).is("Idle")) << "the swing plays out";

    // Aiming hides the crosshair; letting go brings it back. The pistol has no scope.
    Object* scopeOverlay = findObject("HUD")->find("ScopeOverlay");  // inactive, not findable
    ASSERT_NE(scopeOverlay, nullptr);
    EXPECT_TRUE(crosshair->isActive());
    until(7.5);
    EXPECT_FALSE(crosshair->isActive());
    EXPECT_FALSE(scopeOverlay->isActive());
    until(8.2);
    EXPECT_TRUE(crosshair->isActive());

    // The sniper rifle, drawn with its own sound, then its scope in and out.
    until(10.0);
    ASSERT_TRUE(rifle->isActive());
    EXPECT_FALSE(pistol->isActive());
    EXPECT_EQ(sounds.plays["HandsSniperRifle/DrawSound"], 1);
    Camera* scope = rifle->find("ScopeCamera")->component<Camera>();
    EXPECT_EQ(render::mainCamera(), player->find("Main Camera")->component<Camera>());
    float expected[] = {5, 1.5f, 1.5f, 5, 8};
    for (int i = 0; i < 5; ++i) {
        until(10.2 + 0.5 * i);
        EXPECT_EQ(scope->fieldOfView, expected[i]) << "step " << i;
        // Aimed, the rifle puts its scope overlay up, showing the scope camera; let go, it goes.
        if (i == 0 || i == 3) {
            EXPECT_EQ(scopeOverlay->isActive(), i == 0) << "step " << i;
        }
    }
    EXPECT_EQ(scopeOverlay->find("ScopeView")->component<CameraView>()->camera.get(), scope);

    // The flashlight: on, then off, a click each time.
    EXPECT_FALSE(flashlight->enabled());
    until(12.7);
    EXPECT_TRUE(flashlight->enabled());
    EXPECT_EQ(sounds.plays["Player/FlashlightClick"], 1);
    until(13.2);
    EXPECT_FALSE(flashlight->enabled());
    EXPECT_EQ(sounds.plays["Player/FlashlightClick"], 2);

    // One shot, then a reload: its sound puts one magazine in, once.
    auto* ammo = rifle->component<WeaponAmmo>();
    until(15.5);
    EXPECT_EQ(ammo->bulletCount, 4);
    EXPECT_EQ(ammo->Magazine, 4);
    bool reloading = false;
    Animator* rifleHands = rifle->component<Animator>();
    while (gameTime() < 20.0) {
        t->frames(1);
        reloading |= rifleHands->currentState(0).is("Recharge");
    }
    EXPECT_TRUE(reloading);
    EXPECT_EQ(sounds.plays["HandsSniperRifle/ReloadSound"], 1);
    EXPECT_EQ(ammo->Magazine, 3);
    EXPECT_EQ(ammo->bulletCount, 5);
    for (const std::string& line : t->engine().log().texts())
        EXPECT_EQ(line.find("FreeRoam"), std::string::npos) << line;
}

}  // namespace
}  // namespace rs
