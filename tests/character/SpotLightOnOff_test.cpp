// The flashlight: each "SpotOn" press switches the light and clicks, two presses bring it back
// as it was; the same switch bound by name, as a button would call it.
#include "character/SpotLightOnOff.h"

#include <gtest/gtest.h>

#include "PlayerScene.h"
#include "core/render.h"
#include "core/scene.h"
#include "engine/input/VirtualInput.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

TEST(SpotLightOnOff, EachPressSwitchesTheLightAndClicks) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("Light", R"({"objects": [
      {"id": "player", "name": "Player", "components": [
        {"type": "SpotLightOnOff", "spotLight": "player/Flashlight", "soundClick": "player/Click"}],
       "children": [
        {"name": "Flashlight", "components": [{"type": "Light", "lightType": "Spot"}]},
        {"name": "Click", "components": [{"type": "SoundSource", "clipLength": 0.05}]}]},
      {"name": "Bare", "components": [{"type": "SpotLightOnOff"}]}]})"));
    Object* player = findObject("Player");
    auto& sounds = player->addComponent<test::SoundCounter>();
    Light* light = player->find("Flashlight")->component<Light>();
    t.frames(1);
    struct Step {
        const char* name;
        bool on;
        int clicks;
    } steps[] = {{"first press", false, 1}, {"second press: as at the start", true, 2}};
    for (const Step& s : steps) {
        t.engine().input().setButton("SpotOn", true);
        t.frames(1);
        t.engine().input().setButton("SpotOn", false);
        t.frames(5);  // held and let go: one switch per press
        EXPECT_EQ(light->enabled(), s.on) << s.name;
        EXPECT_EQ(sounds.count("Click"), s.clicks) << s.name;
    }
    EXPECT_EQ(player->callOperation("OnOffLight"), 1);
    EXPECT_FALSE(light->enabled());
    EXPECT_EQ(findObject("Bare")->callOperation("OnOffLight"), 1) << "nothing set: nothing to do";
}

}  // namespace
}  // namespace rs
