// The gun inventory: the starting gun half a second into the run, desktop switching and the
// icon row's rectangles.
#include "gunplay/GunInventory.h"

#include <gtest/gtest.h>

#include "core/scene.h"
#include "engine/input/VirtualInput.h"
#include "run/GameController.h"
#include "run/RunScene.h"

namespace rs {
namespace {

class GunInventoryTest : public ::testing::Test {
protected:
    void load(const std::string& guns) {
        test::writeRunAssets(t);
        for (const char* g : {"PistolGun", "RifleGun", "Knife"})
            t.writeAsset(std::string("resources/") + g + ".json",
                         std::string(R"({"name": ")") + g + R"(", "layer": 3})");
        test::RunScene s;
        s.playerExtra = R"(, {"type": "GunInventory", "gunsIHave": )" + guns + "}";
        ASSERT_TRUE(t.loadSceneText("GameFPS", s.json()));
        inventory = findObject("Player")->component<GunInventory>();
    }
    void press(const char* key) {
        t.engine().input().setKey(key, true);
        t.frames(1);
        t.engine().input().setKey(key, false);
        t.frames(1);
    }
    std::string held() { return inventory->currentGun ? inventory->currentGun->name : ""; }
    test::TestEngine t;
    GunInventory* inventory = nullptr;
};

TEST_F(GunInventoryTest, TheFirstGunArrivesAfterHalfASecondPosedAndBecomesTheDefaultGun) {
    load(R"(["PistolGun", "RifleGun"])");
    t.seconds(0.45);
    EXPECT_FALSE(inventory->currentGun);
    t.seconds(0.1);
    ASSERT_TRUE(inventory->currentGun);
    Object& gun = *inventory->currentGun;
    EXPECT_EQ(gun.name, "PistolGun (copy)");
    EXPECT_EQ(gun.parent(), &inventory->object());
    EXPECT_NEAR(distance(gun.localPosition(), {-0.2f, -0.3f, 1.0f}), 0, 1e-5f);
    EXPECT_EQ(gun.layer, 0);
    EXPECT_EQ(GameController::instance->DefaultGun.get(), &gun);
    EXPECT_TRUE(t.logged("Missing Weapon Changing music clip."));
}

TEST_F(GunInventoryTest, AnEmptyListLogsOnceAndLeavesTheHandsEmpty) {
    load("[]");
    EXPECT_TRUE(t.logged("No guns in the inventory"));
    t.seconds(2);
    EXPECT_FALSE(inventory->currentGun);
    press("UpArrow");
    press("2");
    EXPECT_FALSE(inventory->currentGun);
}

TEST_F(GunInventoryTest, UpCyclesThroughTheListAndAGunNamedNeitherWayIsNeverReplaced) {
    load(R"(["PistolGun", "RifleGun", "Knife"])");
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        t.seconds(1.3);
        press("UpArrow");
        t.seconds(1.0);
        seen.push_back(held());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"RifleGun (copy)", "Knife (copy)", "Knife (copy)"}))
        << "the knife stays in hand, only re-posed";
    EXPECT_EQ(inventory->currentGunCounter, 0);
}

}  // namespace
}  // namespace rs
