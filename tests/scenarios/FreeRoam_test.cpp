// Free roam on the game's own map, played through an input script from the main menu: a walk
// at the controller's speed with a dead stop, a jump and its landing, a crouch through the low
// tunnel, a switch from "1" to "3", a magazine fired empty and reloaded, death, and "Reboot"
// back to the menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "character/ChangingGun.h"
#include "character/CountAmmo.h"
#include "character/Health.h"
#include "character/PhysicsFirstPersonController.h"
#include "character/PlayerBehaviorListener.h"
#include "character/PlayerSitDown.h"
#include "core/physics.h"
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
  {"at": 1.0, "axis": "Vertical", "value": 1}, {"at": 3.0, "axis": "Vertical", "value": 0},
  {"at": 4.5, "tap": "Jump"},
  {"at": 6.5, "press": "SitDown"},
  {"at": 7.0, "axis": "Vertical", "value": 1}, {"at": 9.0, "axis": "Vertical", "value": 0},
  {"at": 9.5, "release": "SitDown"},
  {"at": 11.0, "axis": "Vertical", "value": 1}, {"at": 12.4, "axis": "Vertical", "value": 0},
  {"at": 13.0, "press": "3"}, {"at": 13.1, "release": "3"},
  {"at": 15.0, "press": "Fire1"}, {"at": 20.5, "release": "Fire1"},
  {"at": 21.5, "axis": "Vertical", "value": 1}, {"at": 21.5, "press": "Aiming"},
  {"at": 21.5, "axis": "Mouse X", "value": 5},
  {"at": 23.95, "tap": "Reboot"}
]})";

// Counts the sounds started on the player's tree, by the name of the object that played them.
class SoundLog : public Component {
public:
    std::map<std::string, int> plays;
    void lateFrameTick() override {
        auto* audio = engine::Engine::current().module<engine::AudioModule>();
        for (const auto& s : audio->startedThisFrame())
            if (s.source) ++plays[s.source->object().name];
    }
};

struct FreeRoamScenario : ::testing::Test {
    std::unique_ptr<test::TestEngine> t;
    void SetUp() override {
        t = std::make_unique<test::TestEngine>(test::TestEngineOptions{3, {}, true});
        std::string error;
        ASSERT_TRUE(t->engine().scenes().loadNow("Main", error)) << error;
        ASSERT_TRUE(t->playScript(kScript, "free-roam.json", error)) << error;
    }
    void until(double seconds) { t->until(seconds); }
    static std::string sceneNow() {
        auto s = scenes::loaded();
        return s.empty() ? "" : s.back().name;
    }
};

TEST_F(FreeRoamScenario, WalkJumpCrouchThroughTheTunnelSwitchFireReloadDieAndReboot) {
    until(0.5);
    ASSERT_EQ(sceneNow(), "FreeRoam");
    Object* player = findWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* controller = player->component<PhysicsFirstPersonController>();
    auto* listener = player->component<PlayerBehaviorListener>();
    auto* sit = player->component<PlayerSitDown>();
    auto* guns = player->component<ChangingGun>();
    auto* health = player->component<Health>();
    auto& sounds = player->addComponent<SoundLog>();
    for (const std::string& line : t->engine().log().texts())
        EXPECT_EQ(line.find("assets/scenes/FreeRoam.json"), std::string::npos) << line;

    // The view starts over open ground: 25 units ahead are clear at every height of the body.
    for (float y : {0.3f, 1.0f, 1.6f})
        EXPECT_FALSE(physics::raycast({player->position() + Vec3{0, y - 1, 0}, player->forward()},
                                      25, physics::kEveryLayer, physics::Triggers::Ignore))
            << "at height " << y;
    auto* counter = findObject("CountAmmo")->component<CountAmmo>();
    auto* healthText = findObject("HealthText")->component<Label>();
    until(0.9);
    EXPECT_EQ(counter->counterText()->text, "Ammo: 7 / 3");
    EXPECT_EQ(healthText->text, "100%");

    // Walk: about 8 units a second once up to speed, then a dead stop.
    until(2.0);
    Vec3 from = player->position();
    until(3.0);
    EXPECT_NEAR(distance(player->position(), from), 8.0f, 0.8f);
    EXPECT_EQ(listener->MovementState, PlayerBehavior::Walk);
    until(4.0);
    Vec3 rest = player->position();
    EXPECT_TRUE(controller->body()->isSleeping());
    until(4.4);
    EXPECT_EQ(player->position(), rest);
    EXPECT_EQ(listener->MovementState, PlayerBehavior::Idle);

    // Jump and land: each sound once.
    until(6.0);
    EXPECT_EQ(sounds.plays["JumpSound"], 1);
    EXPECT_EQ(sounds.plays["LandingSound"], 1);
    EXPECT_TRUE(controller->Grounded());

    // Crouch into the tunnel and stay down inside it with "SitDown" released.
    until(10.5);
    EXPECT_TRUE(sit->insideTunnel()) << "at z " << player->position().z;
    EXPECT_TRUE(sit->crouched());
    EXPECT_EQ(listener->PlayerPosition, PlayerBehavior::Stand) << "the button is up";
    until(12.9);
    EXPECT_FALSE(sit->insideTunnel()) << "at z " << player->position().z;
    EXPECT_FALSE(sit->crouchWanted()) << "out of the tunnel: standing up";

    // Switch from "1" to "3": the counter at once, the models at 80 % of the hide.
    until(13.0);
    Object* pistol = player->find("Main Camera/HandsGun");
    Object* tommy = player->find("Main Camera/HandsTommyGun");
    ASSERT_TRUE(pistol && tommy);
    until(13.1);
    EXPECT_TRUE(guns->changeAnimation);
    EXPECT_EQ(counter->counterText()->text, "Ammo: 30 / 3");
    EXPECT_TRUE(pistol->isActive());
    auto* hiding = pistol->component<Animator>();
    float hideAtSwap = -1;
    while (gameTime() < 15.0 && !tommy->isActive()) {
        StateReading seen = hiding->currentState(0);
        t->frames(1);
        if (tommy->isActive()) hideAtSwap = seen.is("BaseLayer.Hide") ? seen.normalizedTime : -1;
    }
    EXPECT_GE(hideAtSwap, 0.8f);
    EXPECT_LT(hideAtSwap, 0.85f);
    EXPECT_FALSE(pistol->isActive());

    // Fire until the magazine is empty; the held trigger then reloads it.
    auto* ammo = tommy->component<WeaponAmmo>();
    int lowest = ammo->bulletCount;
    bool reloadPlayed = false;
    auto* tommyAnimator = tommy->component<Animator>();
    while (gameTime() < 20.4) {
        t->frames(1);
        lowest = std::min(lowest, ammo->bulletCount);
        reloadPlayed |= tommyAnimator->currentState(0).is("Recharge");
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_TRUE(reloadPlayed);
    EXPECT_EQ(ammo->Magazine, 2);
    EXPECT_GT(ammo->bulletCount, 0);

    // Death: everything freezes, the gun goes, the camera falls as a body. The shots were
    // heard, so enemies come for the body and may strike it again later.
    until(21.0);
    health->SetDamage(health->health);
    until(21.1);
    EXPECT_EQ(healthText->text, "0%");
    PlayerBehavior movement = listener->MovementState;
    Quat facing = player->rotation();
    Object& camera = controller->cam->object();
    // The death camera's three seconds; then the end panel stops time and holds the keys, so
    // "Reboot" is tapped just before it.
    until(23.9);
    EXPECT_EQ(listener->MovementState, movement) << "Aiming and walking after death change nothing";
    EXPECT_EQ(player->rotation(), facing);
    EXPECT_FALSE(tommy->isActive());
    EXPECT_LT(camera.position().y, 0.7f);
    EXPECT_EQ(healthText->text, std::to_string(health->health) + "%");

    while (unscaledTime() < 25.5) t->frames(1);
    EXPECT_EQ(sceneNow(), "Main");
    EXPECT_EQ(timeScale(), 1) << "the menu runs at full speed";
}

}  // namespace
}  // namespace rs
