// The in-run weapon button and its slot panel.
#include "store/Btnweapon.h"

#include <gtest/gtest.h>

#include "core/scene.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

TEST(Btnweapon, ThePanelStartsHiddenAndThePressTogglesIt) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("GameFPS", R"({"objects": [{"id": "panel", "name": "Panel"},
      {"name": "Button", "components": [{"type": "Btnweapon", "AllWeapon": "panel"}]}]})"));
    // The panel is hidden in the first frame, not by the load.
    t.frames(1);
    Object* button = findObject("Button");
    // The panel is taken by position, so it must stay the first object in the scene text.
    Object* panel = sceneObjects()[0];
    EXPECT_FALSE(panel->isActive());
    button->callOperation("OnClickBtnWeapon");
    EXPECT_TRUE(panel->isActive());
    button->callOperation("OnClickBtnWeapon");
    EXPECT_FALSE(panel->isActive());
    // This third press opens the panel again, so that HideAllWeapon has something to hide. Called
    // on a hidden panel, it would prove nothing.
    button->callOperation("OnClickBtnWeapon");
    button->callOperation("HideAllWeapon");
    EXPECT_FALSE(panel->isActive());
}

TEST(Btnweapon, ADataFileWithoutThePanelIsRefusedNamingTheObject) {
    test::TestEngine t;
    std::string error;
    EXPECT_FALSE(t.loadSceneText(
        "GameFPS", R"({"objects": [{"name": "Button", "components": [{"type": "Btnweapon"}]}]})",
        &error));
    // The message must name both the field and the object, so that the faulty entry can be found
    // in the data.
    EXPECT_NE(error.find("'AllWeapon' on object 'Button'"), std::string::npos) << error;
}

}  // namespace
}  // namespace rs
