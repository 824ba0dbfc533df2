// Gamepads from synthesised SDL controller events, as a pad would send them: the left stick
// walks, the right stick looks every frame it is pushed, the right trigger fires, the
// shoulders step through the weapons, and pulling the pad out lets go of what it held.
#include "engine/presentation/GamepadInput.h"

#include <gtest/gtest.h>

#include "engine/input/VirtualInput.h"

namespace rs::engine {
namespace {

SDL_Event axisEvent(SDL_GameControllerAxis axis, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value);
    return e;
}

SDL_Event buttonEvent(SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

TEST(Gamepad, SticksWalkAndLookTheTriggerFiresAndAButtonJumps) {
    VirtualInput input;
    GamepadInput pad(input);
    pad.handle(axisEvent(SDL_CONTROLLER_AXIS_LEFTY, -32767));  // pushed forward
    pad.handle(axisEvent(SDL_CONTROLLER_AXIS_LEFTX, 3000));    // inside the dead zone
    pad.handle(axisEvent(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
    pad.handle(axisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000));
    pad.handle(buttonEvent(SDL_CONTROLLER_BUTTON_A, true));
    input.beginFrame();
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 1);
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0) << "a resting stick does not drift";
    EXPECT_GT(pad.look().x, 0) << "the right stick turns to the right";
    EXPECT_EQ(pad.look().y, 0);
    EXPECT_TRUE(input.button("Fire1"));
    EXPECT_TRUE(input.buttonPressed("Jump"));

    pad.handle(axisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1000));
    input.beginFrame();
    EXPECT_FALSE(input.button("Fire1")) << "the trigger let go";

    SDL_Event gone{};
    gone.type = SDL_CONTROLLERDEVICEREMOVED;
    pad.handle(gone);
    input.beginFrame();
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 0) << "a pad pulled out rests its stick";
    EXPECT_FALSE(input.button("Jump"));
    EXPECT_EQ(pad.look().x, 0);
}

TEST(Gamepad, TheShouldersStepThroughTheWeaponsBothWays) {
    VirtualInput input;
    GamepadInput pad(input);
    struct Step {
        SDL_GameControllerButton button;
        const char* weapon;
    } steps[] = {{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "2"},
                 {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "3"},
                 {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "2"},
                 {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "1"},
                 {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "7"}};
    for (const Step& s : steps) {
        pad.handle(buttonEvent(s.button, true));
        pad.handle(buttonEvent(s.button, false));
        input.beginFrame();
        EXPECT_TRUE(input.buttonPressed(s.weapon)) << s.weapon;
        input.beginFrame();  // the tap's release
    }
}

}  // namespace
}  // namespace rs::engine
