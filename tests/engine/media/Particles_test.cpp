// Particle systems in a real engine, stepped by physics steps of 0.02 s.
#include <gtest/gtest.h>

#include "core/particles.h"
#include "core/scene.h"
#include "core/time.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// An explosion: one burst of 20 at the start of a 1 s cycle, with a child smoke system that
// emits 50 per second; particles live 0.5 s.
constexpr const char* kEffects = R"({"objects": [
  {"name": "Explosion", "components": [{"type": "ParticleSystem", "duration": 1,
    "looping": false, "playOnEnable": false, "emissionRate": 0, "startLifetime": 0.5,
    "bursts": [{"time": 0, "count": 20}]}],
   "children": [{"name": "Smoke", "components": [{"type": "ParticleSystem", "duration": 1,
    "looping": false, "playOnEnable": false, "emissionRate": 50, "startLifetime": 0.5}]}]},
  {"name": "Torch", "components": [{"type": "ParticleSystem", "duration": 0.5,
    "emissionRate": 100, "startLifetime": 0.2, "startSpeed": 2}]}]})";

class ParticlesTest : public ::testing::Test {
protected:
    // findObject reaches a child by name just like a top-level object, which is how Smoke is
    // found. Torch leaves playOnEnable at its default and so starts by itself, while the other two
    // wait for play.
    void SetUp() override {
        ASSERT_TRUE(t.loadSceneText("S", kEffects));
        blast = findObject("Explosion")->component<ParticleSystem>();
        smoke = findObject("Smoke")->component<ParticleSystem>();
        torch = findObject("Torch")->component<ParticleSystem>();
    }
    test::TestEngine t;
    ParticleSystem *blast = nullptr, *smoke = nullptr, *torch = nullptr;
};

TEST_F(ParticlesTest, PlayedSystemEmitsItsBurstsAndRateThenStopsAfterItsDuration) {
    EXPECT_TRUE(blast->isStopped());
    blast->play();
    EXPECT_TRUE(blast->isPlaying());
    EXPECT_TRUE(smoke->isPlaying()) << "children play with their parent";
    // Five physics steps. Smoke emits 50 per second for 0.1 s, so about 5 particles, with one of
    // slack for the step on which emission falls.
    t.seconds(0.1);
    EXPECT_EQ(blast->particleCount(), 20);
    EXPECT_NEAR(smoke->particleCount(), 5, 1);
    // Now at 1.1 s: both systems stopped emitting at 1 s, but smoke's last particles, born near
    // that moment, live until about 1.5 s. The burst of blast was gone after 0.5 s.
    t.seconds(1.0);
    EXPECT_FALSE(blast->isEmitting()) << "a system that does not loop ends after its duration";
    EXPECT_TRUE(smoke->isPlaying()) << "its last particles are still in flight";
    t.seconds(0.6);
    EXPECT_TRUE(blast->isStopped());
    EXPECT_TRUE(smoke->isStopped());
}

TEST_F(ParticlesTest, StopLetsParticlesFinishAndClearRemovesThem) {
    // Longer than the 0.2 s lifetime, so births and deaths balance, and still inside the first 0.5
    // s cycle.
    t.seconds(0.3);
    EXPECT_TRUE(torch->isPlaying()) << "plays when enabled";
    int inFlight = torch->particleCount();
    EXPECT_NEAR(inFlight, 20, 2) << "100 per second living 0.2 s";
    torch->stop();
    EXPECT_FALSE(torch->isEmitting());
    EXPECT_TRUE(torch->isPlaying());
    t.seconds(0.25);
    EXPECT_EQ(torch->particleCount(), 0);
    EXPECT_TRUE(torch->isStopped());

    torch->play();
    t.seconds(0.1);
    torch->clear();
    EXPECT_EQ(torch->particleCount(), 0);
    EXPECT_TRUE(torch->isPlaying()) << "clear leaves emission running";
    t.seconds(1.2);
    EXPECT_TRUE(torch->isEmitting()) << "a looping system goes on past its duration";
}

TEST_F(ParticlesTest, StartValuesAreScaledByTheirMultipliers) {
    // Set before play so that the burst is born with them: size 2 * 1.5 = 3, speed 10 * 0.5 = 5,
    // and the scene's lifetime 0.5 * 4 = 2.
    blast->startSize = 2;
    blast->startSizeMultiplier = 1.5f;
    blast->startSpeed = 10;
    blast->startSpeedMultiplier = 0.5f;
    blast->startLifetimeMultiplier = 4;
    blast->play(false);
    // Two frames of 1/60 s make 0.033 s, which holds one step of 0.02 s but not two.
    t.frames(2);  // one physics step
    ASSERT_FALSE(blast->particles().empty());
    EXPECT_EQ(smoke->particleCount(), 0) << "played without its children";
    const Particle& p = blast->particles()[0];
    EXPECT_FLOAT_EQ(p.size, 3);
    EXPECT_FLOAT_EQ(p.lifetime, 2);
    EXPECT_NEAR(p.velocity.length(), 5, 1e-4f);
    EXPECT_GT(p.velocity.z, 0) << "emitted along the object's forward axis";
}

TEST_F(ParticlesTest, PausedGameHoldsItsParticles) {
    t.seconds(0.1);
    int before = torch->particleCount();
    // A copy to compare with later. A second of running time would outlast the 0.2 s lifetime, so
    // an unchanged position shows that neither movement nor ageing went on.
    Vec3 at = torch->particles()[0].position;
    setTimeScale(0);
    t.seconds(1);
    EXPECT_EQ(torch->particleCount(), before);
    EXPECT_EQ(torch->particles()[0].position, at);
}

// Counts the particle hits that reach its object, and those its own system's particles make.
class Burnable : public Component {
public:
    int hits = 0;
    Object* from = nullptr;
    std::vector<Object*> struck;
    void onParticleHit(Object& system) override {
        ++hits;
        from = &system;
    }
    void onOwnParticleHit(Object& hit) override { struck.push_back(&hit); }
};

TEST(ParticleHits, ParticleHittingAnObjectRaisesItsEventOnce) {
    test::TestEngine t;
    // Registered before loading, because the scene names the type Burnable and the engine must
    // know it by then.
    t.engine().registry().add<Burnable>("Burnable");
    // One particle straight ahead at 10 units per second; a wall 5 units away, and a second
    // wall behind it that the particle never reaches.
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [
      {"name": "Fire", "components": [{"type": "ParticleSystem", "looping": false,
        "duration": 1, "emissionRate": 0, "bursts": [{"time": 0, "count": 1}],
        "spreadAngle": 0, "startSpeed": 10, "startLifetime": 3, "collides": true},
        {"type": "Burnable"}]},
      {"name": "Player", "position": [0, 0, 5], "components": [
        {"type": "BoxCollider", "size": [2, 2, 0.2]}, {"type": "Burnable"}, {"type": "Burnable",
        "enabled": false}]},
      {"name": "Behind", "position": [0, 0, 8], "components": [
        {"type": "BoxCollider", "size": [2, 2, 0.2]}, {"type": "Burnable"}]}]})"));
    auto* fire = findObject("Fire")->component<ParticleSystem>();
    // Player carries two Burnables, listed here in scene order: the enabled one first, the
    // disabled one second.
    auto burn = findObject("Player")->components<Burnable>();
    // That is 3 units travelled at 10 per second; the near face of the wall is at 5 - 0.1 = 4.9.
    t.seconds(0.3);
    EXPECT_EQ(fire->particleCount(), 1) << "still on its way";
    EXPECT_EQ(burn[0]->hits, 0);
    // At 0.9 s a free particle would be 9 units out, past the face of the second wall at 7.9, so
    // Behind staying without hits shows that the first wall ended the flight.
    t.seconds(0.6);
    EXPECT_EQ(burn[0]->hits, 1);
    EXPECT_EQ(burn[0]->from, &fire->object());
    auto* own = fire->object().component<Burnable>();
    ASSERT_EQ(own->struck.size(), 1u) << "the system's own object hears of the hit too";
    EXPECT_EQ(own->struck[0], findObject("Player"));
    EXPECT_EQ(burn[1]->hits, 0) << "disabled components get no event";
    EXPECT_EQ(fire->particleCount(), 0) << "the particle dies where it struck";
    // 1.9 s is still under the particle's 3 s lifetime, so it is the hit and not old age that
    // keeps the counts at one.
    t.seconds(1);
    EXPECT_EQ(burn[0]->hits, 1);
    EXPECT_EQ(own->struck.size(), 1u);
    EXPECT_EQ(findObject("Behind")->component<Burnable>()->hits, 0);
}

}  // namespace
}  // namespace rs
