// A slot of the weapon panel: a press switches the weapon and closes the panel; the slot of
// the weapon in hand does not react.
#include "store/Slotweapon.h"

#include <gtest/gtest.h>

#include "core/prefs.h"
#include "core/scene.h"
#include "core/ui.h"
#include "engine/input/VirtualInput.h"
#include "run/GameController.h"
#include "run/RunScene.h"
#include "store/Ads.h"

namespace rs {
namespace {

class SlotweaponTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeRunAssets(t);
        test::RunScene s;
        s.levels = test::levelObject("L1", 0, 1);
        s.levelIds = R"("L1")";
        // The slots live in the picker's panel; the tommy gun is a plain object here.
        s.extra = R"({"name": "Canvas", "components": [{"type": "UiRect", "anchorMin": [0, 0],
          "anchorMax": [1, 1], "size": [0, 0]}], "children": [
          {"name": "SlotTommy", "components": [{"type": "UiRect", "size": [100, 100]},
            {"type": "Button"}, {"type": "Slotweapon", "m_weapon": "Tommy"}]}]},)";
        ASSERT_TRUE(t.loadSceneText("GameFPS", s.json()));
        t.frames(1);
        // Put the slot inside the panel, as the scene data does.
        slot = findObject("SlotTommy");
        for (Object* o : sceneObjects())
            if (o->name == "Slots") panel = o;  // hidden by the picker's start
        ASSERT_TRUE(slot && panel);
        findObject("Canvas")->setParent(panel, false);
        findObject("BtnWeapon")->callOperation("OnClickBtnWeapon");
        t.frames(1);
    }
    void tapSlot() {
        t.engine().input().setPointer(true, {640, 360});
        t.frames(1);
        t.engine().input().setPointer(false, {640, 360});
        t.frames(1);
    }
    test::TestEngine t;
    Object* slot = nullptr;
    Object* panel = nullptr;
};

TEST_F(SlotweaponTest, APressSwitchesToTheSlotsWeaponAndClosesThePanel) {
    ASSERT_TRUE(panel->isActive());
    tapSlot();
    EXPECT_TRUE(GameController::instance->tommyGun->isActive());
    EXPECT_FALSE(panel->isActive());
}

TEST_F(SlotweaponTest, TheSlotOfTheWeaponInHandDoesNotReact) {
    slot->component<Button>()->interactable = false;
    tapSlot();
    EXPECT_FALSE(GameController::instance->tommyGun->isActive());
    EXPECT_TRUE(panel->isActive());
}

// The slot reaches the controller of the run now loaded, not the one that was there first.
TEST_F(SlotweaponTest, AfterARestartAPressPutsTheWeaponInTheNewRunsHand) {
    findObject("Run")->callOperation("OnClickRestart");
    t.frames(2);  // the load at the end of the first, the start hooks in the second
    GameController* next = GameController::instance.get();
    ASSERT_TRUE(next);
    ASSERT_FALSE(next->tommyGun->isActive());
    findObject("SlotTommy")->component<Slotweapon>()->SelectThis();
    EXPECT_TRUE(next->tommyGun->isActive());
}

// Each slot shows its stored stock beside the name and is dimmed at 0; the pistol shows no
// number. The labels follow a stock change the next time the panel opens.
TEST(SlotweaponStock, ShowsTheStockAndDimsAnEmptySlotUntilStockArrives) {
    test::TestEngine t;
    test::writeRunAssets(t);
    prefs::set("Tommy", 500);
    prefs::set("ShootGun", 0);
    auto slotJson = [](const std::string& name, const std::string& w) {
        return R"({"name": "Slot)" + name +
               R"(", "components": [{"type": "UiRect", "size": [100, 50]},
          {"type": "Image", "color": [0.2, 0.2, 0.2, 0.8]}, {"type": "Button"},
          {"type": "Slotweapon", "m_weapon": ")" +
               w + R"(", "stockLabel": "Stock)" + name + R"("}],
          "children": [{"name": "Name", "components": [{"type": "UiRect"},
            {"type": "Label", "text": ")" +
               name + R"(", "color": [1, 1, 1, 1]}]},
           {"name": "Stock", "id": "Stock)" +
               name + R"(", "components": [{"type": "UiRect"},
            {"type": "Label", "color": [1, 1, 1, 1]}]}]})";
    };
    test::RunScene s;
    s.levels = test::levelObject("L1", 0, 1);
    s.levelIds = R"("L1")";
    s.extra = R"({"name": "Stock", "components": [{"type": "StockFallback"}]},
      {"name": "Canvas", "components": [{"type": "UiRect", "anchorMin": [0, 0],
      "anchorMax": [1, 1], "size": [0, 0]}], "children": [)" +
              slotJson("Tommy", "Tommy") + "," + slotJson("ShootGun", "ShootGun") + "," +
              slotJson("Pistol", "NewGun_semi") + "]},";
    ASSERT_TRUE(t.loadSceneText("GameFPS", s.json()));
    t.frames(1);
    Object* panel = nullptr;
    for (Object* o : sceneObjects())
        if (o->name == "Slots") panel = o;
    ASSERT_TRUE(panel);
    findObject("Canvas")->setParent(panel, false);
    Object* btnWeapon = findObject("BtnWeapon");
    btnWeapon->callOperation("OnClickBtnWeapon");
    t.frames(1);

    auto stockText = [](const char* name) {
        return findObject(name)->child("Stock")->component<Label>()->text;
    };
    auto alpha = [](const char* name) { return findObject(name)->component<Image>()->color.a; };
    auto nameText = [](const char* name) {
        return findObject(name)->child("Name")->component<Label>()->text;
    };
    EXPECT_EQ(stockText("SlotTommy"), "500");
    EXPECT_FLOAT_EQ(alpha("SlotTommy"), 0.8f);
    EXPECT_EQ(nameText("SlotTommy"), "Tommy");
    EXPECT_EQ(stockText("SlotShootGun"), "0");
    EXPECT_LT(alpha("SlotShootGun"), 0.5f);
    EXPECT_LT(findObject("SlotShootGun")->child("Stock")->component<Label>()->color.a, 1.0f);
    EXPECT_EQ(stockText("SlotPistol"), "");
    EXPECT_FLOAT_EQ(alpha("SlotPistol"), 0.8f);

    // A rewarded advertisement's grant, then the panel closed and opened again.
    Ads::instance->PreferenceSetup("ShootGun", 40);
    Ads::instance->PreferenceSetup("Tommy", 0);
    btnWeapon->callOperation("OnClickBtnWeapon");
    btnWeapon->callOperation("OnClickBtnWeapon");
    t.frames(1);
    EXPECT_EQ(stockText("SlotShootGun"), "40");
    EXPECT_FLOAT_EQ(alpha("SlotShootGun"), 0.8f);
    EXPECT_FLOAT_EQ(findObject("SlotShootGun")->child("Stock")->component<Label>()->color.a, 1.0f);
    EXPECT_EQ(stockText("SlotTommy"), "0");
    EXPECT_LT(alpha("SlotTommy"), 0.5f);
}

}  // namespace
}  // namespace rs
