// A slot of the weapon panel: a press switches the weapon and closes the panel; the slot of
// the weapon in hand does not react.
#include "store/Slotweapon.h"

#include <gtest/gtest.h>

#include "core/scene.h"
#include "core/ui.h"
#include "engine/input/VirtualInput.h"
#include "run/GameController.h"
#include "run/RunScene.h"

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

}  // namespace
}  // namespace rs
