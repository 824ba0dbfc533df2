// The run's HUD on the game's own run scene, through a scripted stretch of a run: the level and
// the enemies left in its wave follow the kills and the next level, the magazine label follows
// the shots of the gun in hand, and the icon beside the weapon picker follows the pick.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/render.h"
#include "core/scene.h"
#include "core/ui.h"
#include "engine/stores/PrefsStore.h"
#include "engine/world/SceneSwitcher.h"
#include "gunplay/GunScript.h"
#include "run/Enemy.h"
#include "run/GameController.h"
#include "run/TouchLookDrag.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

class RunHudScenario : public ::testing::Test {
protected:
    void SetUp() override {
        {
            auto store = engine::PrefsStore::open(prefsFile, [](std::string_view) {});
            store->set("Tommy", 90);
        }
        t = std::make_unique<test::TestEngine>(test::TestEngineOptions{3, prefsFile, true});
        std::string error;
        ASSERT_TRUE(t->engine().scenes().loadNow("GameFPS", error)) << error;
    }
    static std::string label(const char* name) {
        Object* o = findObject(name);
        return o && o->component<Label>() ? o->component<Label>()->text : "(none)";
    }
    static std::string icon() {
        Object* o = findObject("WeaponIcon");
        Image* image = o ? o->component<Image>() : nullptr;
        return image && image->texture ? image->texture.data->path : "(none)";
    }
    static int wave() { return GameController::level->numEnemy; }
    // Kills the enemies released from now on, as they come, `n` of them.
    void kill(int n) {
        while (n > 0 && !GameController::endGame) {
            for (Enemy* e : findComponents<Enemy>())
                if (!e->die && n-- > 0) e->Die();
            t->frames(1);
        }
    }
    // The view held on the nearest live enemy's chest, as a finger would drag it there.
    static void aimAtNearest() {
        Object* eye = &render::mainCamera()->object();
        Enemy* best = nullptr;
        for (Enemy* e : findComponents<Enemy>())
            if (!e->die && (!best || distance(e->object().position(), eye->position()) <
                                         distance(best->object().position(), eye->position())))
                best = e;
        if (!best) return;
        Vec3 d = best->object().position() + Vec3{0, 1.0f, 0} - eye->position();
        auto* look = findWithTag("Player")->component<TouchLookDrag>();
        look->yaw = std::atan2(d.x, d.z) * kRadToDeg;
        look->pitch = std::atan2(-d.y, std::hypot(d.x, d.z)) * kRadToDeg;
    }

    test::TempDir dir;
    std::filesystem::path prefsFile = dir.path() / "prefs.db";
    std::unique_ptr<test::TestEngine> t;
};

TEST_F(RunHudScenario, LevelWaveMagazineAndIconFollowTheRun) {
    t->seconds(0.3);
    std::string levels = " / " + std::to_string(GameController::instance->levelCount);
    EXPECT_EQ(label("LevelText"), "Level 1" + levels);
    EXPECT_EQ(label("WaveText"), "Enemies left: " + std::to_string(wave()))
        << "on the way, the whole wave is still to come";
    EXPECT_EQ(label("HUD_bullets"), "") << "no gun in the hands for the first half second";

    t->seconds(0.8);  // arrived, the wave made, the pistol in the hands
    GunScript* pistol = GameController::instance->DefaultGun->component<GunScript>();
    EXPECT_EQ(label("HUD_bullets"), std::to_string(pistol->amountOfBulletsPerLoad) + " / " +
                                        std::to_string(99999 - pistol->amountOfBulletsPerLoad));
    EXPECT_EQ(icon(), "Weap_Icons/NewGun_semi_img");
    kill(3);
    EXPECT_EQ(label("WaveText"), "Enemies left: " + std::to_string(wave() - 3));

    // Every shot of the gun in hand shows on the label in its frame.
    int shots = 0;
    for (int f = 0; f < 10 * 60 && shots < 3; ++f) {
        int before = pistol->bulletsInTheGun;
        aimAtNearest();
        t->frames(1);
        shots += pistol->bulletsInTheGun < before;
        ASSERT_EQ(label("HUD_bullets"), std::to_string(pistol->bulletsInTheGun) + " / " +
                                            std::to_string(pistol->bulletsIHave));
    }
    EXPECT_EQ(shots, 3);

    ASSERT_TRUE(t->engine().clickButton("WeaponButton"));
    t->frames(2);
    ASSERT_TRUE(t->engine().clickButton("SlotTommy"));
    t->frames(2);
    EXPECT_EQ(icon(), "Weap_Icons/Tommy_img");
    GunScript* tommy = GameController::instance->tommyGun->component<GunScript>();
    EXPECT_EQ(label("HUD_bullets"), std::to_string(tommy->amountOfBulletsPerLoad) + " / " +
                                        std::to_string(90 - tommy->amountOfBulletsPerLoad));

    const Level* first = GameController::level.get();
    while (GameController::level.get() == first && !GameController::endGame) kill(1);
    EXPECT_EQ(label("LevelText"), "Level 2" + levels);
    EXPECT_EQ(label("WaveText"), "Enemies left: " + std::to_string(wave()));
}

}  // namespace
}  // namespace rs
