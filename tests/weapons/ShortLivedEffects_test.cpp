// The explosion's own effects and the shell's lifetime.
#include <gtest/gtest.h>

#include "core/audio.h"
#include "core/particles.h"
#include "core/render.h"
#include "core/scene.h"
#include "support/TestEngine.h"
#include "weapons/BushTimeLife.h"
#include "weapons/ParticleSystemMultiplier.h"

namespace rs {
namespace {

TEST(BushTimeLife, AShellLastsItsLifetimeInSecondsWhateverTheFrameRate) {
    // Three rates show that the lifetime is counted in seconds and not in frames. The frame length
    // is set before the scene loads, so no frame runs at another rate.
    for (double frameRate : {30.0, 60.0, 144.0}) {
        SCOPED_TRACE(frameRate);
        test::TestEngine t;
        t.engine().clock().frameLength = 1.0 / frameRate;
        ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Shell", "components": [
          {"type": "BushTimeLife", "timeLife": 2}]}]})"));
        // The checks fall at 1.9 s and 2.1 s, 0.1 s either side of the 2 s lifetime. That margin
        // exceeds the longest frame, 1/30 s or about 0.033 s, so the frame on which the time runs
        // out cannot change the result.
        t.seconds(1.9);
        EXPECT_NE(findObject("Shell"), nullptr);
        t.seconds(0.2);
        EXPECT_EQ(findObject("Shell"), nullptr);
    }
}

TEST(ExplosionFlash, TheLightStaysOnAtFullStrengthUntilItsTimeAndThenGoesOff) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Boom", "components": [
      {"type": "Light", "lightType": "Point", "intensity": 3},
      {"type": "ExplosionFlash", "timeLife": 0.5}]}]})"));
    // This pointer is used again after the time is up, which relies on the flash disabling the
    // light and leaving its object in the scene.
    Light* light = findObject("Boom")->component<Light>();
    t.seconds(0.45);
    EXPECT_TRUE(light->enabled());
    // At 0.45 s of 0.5 s a linear fade would have left about 0.3, so an exact 3 rules out gradual
    // dimming.
    EXPECT_EQ(light->intensity, 3);
    t.seconds(0.1);
    EXPECT_FALSE(light->enabled());
}

TEST(DestroyAfterTimeParticle, TheEffectIsRemovedItsTimeAfterItStarts) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Fx", "components": [
      {"type": "DestroyAfterTimeParticle", "timeToDestroy": 0.5}]}]})"));
    t.seconds(0.45);
    EXPECT_NE(findObject("Fx"), nullptr);
    t.seconds(0.1);
    EXPECT_EQ(findObject("Fx"), nullptr);
}

TEST(ParticleSystemMultiplier, ScalesEverySystemOfTheEffectAndPlaysItsSound) {
    struct Case {
        float multiplier, size, speed, lifetime;
    };
    // Size and speed follow the multiplier, while lifetime goes only halfway from 1 to it: (3 + 1)
    // / 2 = 2 and (0.5 + 1) / 2 = 0.75.
    for (Case c : {Case{1, 1, 1, 1}, Case{3, 3, 3, 2}, Case{0.5f, 0.5f, 0.5f, 0.75f}}) {
        SCOPED_TRACE(c.multiplier);
        test::TestEngine t;
        // Both systems have playOnEnable off, so emission seen later comes from ExecPartSystem.
        // The sound reference names the object's own id.
        ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"id": "fx", "name": "Fx", "components": [
          {"type": "SoundSource", "clipLength": 1},
          {"type": "ParticleSystemMultiplier", "soundExplosion": "fx", "multiplier": )" +
                                             std::to_string(c.multiplier) + R"(},
          {"type": "ParticleSystem", "playOnEnable": false}],
          "children": [{"name": "Smoke", "components": [
            {"type": "ParticleSystem", "playOnEnable": false}]}]}]})"));
        t.frames(1);
        Object& fx = *findObject("Fx");
        fx.component<ParticleSystemMultiplier>()->ExecPartSystem();
        EXPECT_TRUE(fx.component<SoundSource>()->isPlaying());
        std::vector<ParticleSystem*> systems = fx.componentsInChildren<ParticleSystem>();
        // One system sits on the root and one on the Smoke child, so the effect must reach both
        // levels.
        ASSERT_EQ(systems.size(), 2u);
        for (ParticleSystem* p : systems) {
            EXPECT_FLOAT_EQ(p->startSizeMultiplier, c.size);
            EXPECT_FLOAT_EQ(p->startSpeedMultiplier, c.speed);
            EXPECT_FLOAT_EQ(p->startLifetimeMultiplier, c.lifetime);
            EXPECT_TRUE(p->isEmitting());
        }
    }
}

}  // namespace
}  // namespace rs
