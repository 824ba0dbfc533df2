// The animator in a real engine: controller files, parameters, transitions, normalised time,
// play by name and animation events, stepped at fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/animator.h"
#include "core/scene.h"
#include "core/time.h"
#include "engine/world/JsonText.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// Expected times below are written as a number of frames times this, so it has to equal the step
// that t.frames takes.
constexpr float kFrame = 1.0f / 60.0f;

// Both parts must occur in the same log line, so a message and the object it concerns are tied
// together. With b left out, its empty default is found at position 0 of any line and only a
// decides.
bool loggedPart(test::TestEngine& t, std::string_view a, std::string_view b = {}) {
    for (auto& line : t.engine().log().lines())
        if (line.text.find(a) != std::string::npos && line.text.find(b) != std::string::npos)
            return true;
    return false;
}

// Counts the animation events that reach it.
class Thrower : public Component {
public:
    // Never set back to 0, so a test that plays several states checks a running total.
    int throws = 0;
    // Clips name the operation as text in their events, and this entry ties that text to the
    // method. Without it the "Grenade" events in kHands would have nothing to name.
    static void fields(FieldList<Thrower>& f) { f.operation("Grenade", &Thrower::Grenade); }
    void Grenade() { ++throws; }
};

// Idle loops (1 s); "Shot" plays once (0.5 s) and goes back at its end; "Hide" is reached
// from any state; "Aim" loops at half speed and leaves at 0.5 of a cycle while "aiming" is off.
constexpr const char* kHands = R"({
  "parameters": [
    {"name": "Shot", "type": "trigger"}, {"name": "Hide", "type": "trigger"},
    {"name": "Aim", "type": "trigger"}, {"name": "Blend", "type": "trigger"},
    {"name": "aiming", "type": "bool", "default": true}
  ],
  "layers": [{
    "name": "BaseLayer", "entry": "Idle",
    "anyState": [{"to": "Hide", "conditions": [{"trigger": "Hide"}], "toSelf": false}],
    "states": [
      {"name": "Idle", "length": 1, "loop": true, "transitions": [
        {"to": "Shot", "conditions": [{"trigger": "Shot"}]},
        {"to": "Aim", "conditions": [{"trigger": "Aim"}]},
        {"to": "Throw", "conditions": [{"trigger": "Blend"}], "duration": 0.25},
        {"to": "Shot", "conditions": [{"trigger": "Hide"}]}]},
      {"name": "Shot", "length": 0.5, "transitions": [{"to": "Idle", "exitTime": 1}]},
      {"name": "Aim", "length": 1, "loop": true, "speed": 0.5, "transitions": [
        {"to": "Idle", "exitTime": 0.5, "conditions": [{"bool": "aiming", "value": false}]}]},
      {"name": "Hide", "length": 0.5},
      {"name": "Throw", "length": 1, "loop": true,
       "events": [{"time": 0.5, "operation": "Grenade"}]},
      {"name": "ThrowOnce", "length": 1, "events": [{"time": 0.5, "operation": "Grenade"}]},
      {"name": "Fade", "length": 0.5, "transitions": [{"to": "Idle", "exitTime": 1, "duration": 0.25}]}
    ]
  }]
})";

// Each test gets its own engine with one object, "Hands", that carries both the animator and the
// Thrower its events are meant for.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The type has to be registered and the controller file written before the scene loads:
        // the scene text names both, and the controller is already expected to be there right
        // after loading.
        t.engine().registry().add<Thrower>("Thrower");
        t.writeAsset("animators/Weapons/Hands.json", kHands);
        ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Hands", "components": [
            {"type": "Animator", "controller": "Weapons/Hands"}, {"type": "Thrower"}]}]})"));
        hands = findObject("Hands");
        anim = hands->component<Animator>();
        // A fatal failure in SetUp keeps the test body from running, so the tests use hands and
        // anim without checking them again.
        ASSERT_TRUE(anim && anim->hasController());
    }
    // The state of the first layer. During a blend this is still the source; the target is read
    // through nextState().
    std::string_view current() { return anim->currentState().name; }

    test::TestEngine t;
    Object* hands = nullptr;
    Animator* anim = nullptr;
};

// No frame is run here: loading the scene alone puts the animator in its entry state, and a
// reading is valid before the first update.
TEST_F(AnimatorTest, StartsInTheEntryStateAtTimeZero) {
    EXPECT_EQ(current(), "Idle");
    EXPECT_FLOAT_EQ(anim->currentState().normalizedTime, 0);
    EXPECT_FALSE(anim->nextState().valid);
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionItFires) {
    anim->setTrigger("Shot");
    EXPECT_EQ(current(), "Idle") << "parameters act at the next update";
    t.frames(1);
    EXPECT_EQ(current(), "Shot");
    EXPECT_FALSE(anim->triggerSet("Shot"));
    // Shot takes 30 of these 40 frames and returns to Idle. A trigger still set would fire there
    // again, and Shot would be the current state once more at frame 40.
    t.frames(40);
    EXPECT_EQ(current(), "Idle") << "no second shot from the same trigger";
}

TEST_F(AnimatorTest, TriggerWithoutAMatchingTransitionStaysSetUntilReset) {
    anim->setTrigger("Shot");
    // The play is applied before Idle's transitions can look at the trigger. Otherwise Idle would
    // go to Shot and use it up. Hide has no transitions of its own, and the any-state one asks for
    // another trigger.
    anim->play("Hide");
    t.frames(10);
    EXPECT_EQ(current(), "Hide");
    EXPECT_TRUE(anim->triggerSet("Shot"));
    // Idle's first transition waits for this trigger, so without the reset the return to Idle
    // would lead straight on to Shot.
    anim->resetTrigger("Shot");
    anim->play("Idle");
    t.frames(2);
    EXPECT_EQ(current(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionsAreCheckedFirst) {
    // Idle's own transition on "Hide" leads to "Shot"; the any-state one wins.
    anim->setTrigger("Hide");
    t.frames(1);
    EXPECT_EQ(current(), "Hide");
    anim->setTrigger("Hide");
    // The first frame entered Hide at 0, so five more of its 30 frames bring it to 5/30, about
    // 0.167.
    t.frames(5);
    EXPECT_EQ(current(), "Hide");
    EXPECT_GT(anim->currentState().normalizedTime, 0.1f) << "toSelf false: no re-entry";
}

// A state that plays once stops at 1 in the update that reaches its end, and a blend out of it
// holds it there; one that stays counts on and comes to rest short of 2, with a cycle index of
// 1: one pass, finished, never a second one begun. An exit time of 1 fires at the end.
TEST_F(AnimatorTest, APlayedOnceStateStopsAtItsEndAndOneThatStaysRestsShortOfTwo) {
    // Frames are counted from the play, whose own update already advances the state: 30 frames of
    // a 0.5 s state give 1. A tolerance of 0 asks for exactly 1, not a sum of steps close to it.
    // Fade reaches its end at frame 30 and then blends for 15 frames, so at frame 40 it is 10
    // frames into the blend.
    struct Case {
        const char* what;
        const char* state;
        int frames;  // of 1/60 s
        float time, tolerance;
        bool blending;
    } cases[] = {
        {"the update that reaches the end", "Hide", 30, 1.0f, 0, false},
        {"staying, it counts on", "Hide", 32, 32.0f / 30.0f, 1e-4f, false},
        {"and rests", "Hide", 90, 2.0f, 1e-4f, false},
        {"blended out, held at its end", "Fade", 40, 1.0f, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Playing the state that is already current does not restart it. The detour through Idle
        // makes each case begin at 0, even when the one before it ended in the same state.
        anim->play("Idle");
        t.frames(1);
        anim->play(c.state);
        t.frames(c.frames);
        StateReading now = anim->currentState();
        EXPECT_EQ(now.name, c.state);
        EXPECT_NEAR(now.normalizedTime, c.time, c.tolerance);
        // The tolerance above would let exactly 2 through, and that would read as a third pass in
        // the index below. This bound shuts it out.
        EXPECT_LT(now.normalizedTime, 2.0f);
        EXPECT_EQ(cycleIndex(now.normalizedTime), 1);
        EXPECT_EQ(anim->inTransition(), c.blending);
    }

    // Shot leaves by an exit time of 1 without a duration, so the frame that reaches the end
    // already reads Idle at 0, and Shot is never seen at 1.
    anim->play("Shot");
    t.frames(29);  // 29/30 of the state
    EXPECT_EQ(current(), "Shot");
    EXPECT_NEAR(anim->currentState().normalizedTime, 29.0f / 30.0f, 1e-4f);
    t.frames(1);
    EXPECT_EQ(current(), "Idle") << "leaves in the update that reaches the exit time";
    EXPECT_FLOAT_EQ(anim->currentState().normalizedTime, 0);
}

TEST_F(AnimatorTest, LoopingStateCountsPassesAndSpeedMultipliesTime) {
    // The reading is not wrapped at the end of a loop: its whole part counts the passes finished
    // and its fraction is the place in the present one, so 2.5 means halfway through the third.
    t.frames(150);  // 2.5 s of a 1 s loop
    EXPECT_NEAR(anim->currentState().normalizedTime, 2.5f, 1e-3f);
    EXPECT_EQ(cycleIndex(anim->currentState().normalizedTime), 2);
    anim->setTrigger("Aim");
    // This frame only fires the transition and leaves Aim at 0. The next 60 advance it by 60/60 x
    // 0.5 = 0.5. Aim's exit point lies there too, but "aiming" is true by default and holds it
    // back.
    t.frames(1);
    t.frames(60);  // 1 s at half speed
    EXPECT_EQ(current(), "Aim");
    EXPECT_NEAR(anim->currentState().normalizedTime, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(anim->currentState().speed, 0.5f);
}

// Aim needs 120 frames for a loop, so its exit points 0.5 and 1.5 fall on frames 60 and 180. The
// transition fires when an update passes such a point with the condition met, not at any time
// after it. The checks stand at frames 124, 178 and 182.
TEST_F(AnimatorTest, LoopingExitTimeWaitsForThatFractionOfALoop) {
    anim->setTrigger("Aim");
    t.frames(1);
    t.frames(84);  // 1.4 s at half speed: t = 0.7, past this loop's exit point
    anim->setBool("aiming", false);
    t.frames(40);  // t = 1.03
    EXPECT_EQ(current(), "Aim") << "conditions met after the exit point wait for the next loop";
    t.frames(54);  // t = 1.48
    EXPECT_EQ(current(), "Aim");
    t.frames(4);  // t passes 1.5
    EXPECT_EQ(current(), "Idle");
}

TEST_F(AnimatorTest, TransitionWithDurationShowsTheTargetAsNextThenAsCurrent) {
    t.frames(30);
    anim->setTrigger("Blend");
    t.frames(1);
    EXPECT_TRUE(anim->inTransition());
    EXPECT_EQ(current(), "Idle");
    EXPECT_TRUE(anim->nextState().is("Throw"));
    // The update that starts a blend still advances the source but gives the target no time. That
    // is why the source reads 30 + 1 + 6 = 37 frames below while the target reads 6.
    EXPECT_FLOAT_EQ(anim->nextState().normalizedTime, 0) << "target starts at 0";
    t.frames(6);
    EXPECT_EQ(current(), "Idle") << "source stays current during the blend";
    EXPECT_NEAR(anim->currentState().normalizedTime, 37 * kFrame, 1e-4f);
    EXPECT_NEAR(anim->nextState().normalizedTime, 6 * kFrame, 1e-4f);
    t.frames(9);  // 15 frames = 0.25 s
    EXPECT_FALSE(anim->inTransition());
    EXPECT_EQ(current(), "Throw");
    // The target keeps the time it gathered during the blend when it becomes current; it does not
    // start again at 0.
    EXPECT_NEAR(anim->currentState().normalizedTime, 0.25f, 1e-4f);
    EXPECT_FALSE(anim->nextState().valid);
}

TEST_F(AnimatorTest, PlayByNameFollowsTheRules) {
    t.frames(30);
    // Idle is already current, so this play changes nothing and the time runs on from frame 30 to
    // 31.
    anim->play("Idle");
    t.frames(1);
    EXPECT_NEAR(anim->currentState().normalizedTime, 31 * kFrame, 1e-4f)
        << "the current state goes on undisturbed";

    anim->play("BaseLayer.Aim");
    EXPECT_EQ(current(), "Idle") << "takes effect at the next update";
    t.frames(1);
    EXPECT_EQ(current(), "Aim");
    // The update that applies a play also advances the new state: one frame at Aim's speed of 0.5.
    // A state entered by a transition reads 0 after its first update instead.
    EXPECT_NEAR(anim->currentState().normalizedTime, 0.5f * kFrame, 1e-5f) << "from the start";

    anim->play("Idle");
    anim->setTrigger("Blend");
    t.frames(2);
    ASSERT_TRUE(anim->inTransition());
    // Idle is still the current state here, as the source of the blend. Unlike the first play in
    // this test, this one has an effect: it drops the target.
    anim->play("Idle");
    t.frames(1);
    EXPECT_FALSE(anim->inTransition()) << "play cancels a running transition";
    EXPECT_EQ(current(), "Idle");

    // An unknown name is logged and otherwise ignored, so the animator stays in the state it was
    // in.
    anim->play("NoSuchState");
    t.frames(1);
    EXPECT_EQ(current(), "Idle");
    EXPECT_TRUE(
        t.logged("Animator on object 'Hands': no state 'NoSuchState' in layer 'BaseLayer'"));
}

// The match is exact and minds upper and lower case. A path must be the layer's name, one dot and
// the state's name, with nothing before or after it.
TEST_F(AnimatorTest, StateNameTestAcceptsTheNameOrTheLayerPath) {
    anim->play("Hide");
    t.frames(1);
    StateReading s = anim->currentState();
    struct Case {
        const char* asked;
        bool matches;
    } cases[] = {{"Hide", true},        {"BaseLayer.Hide", true},  {"Other.Hide", false},
                 {"BaseLayer.", false}, {"hide", false},           {"BaseLayerHide", false},
                 {".Hide", false},      {"BaseLayer.Hide.", false}};
    for (auto c : cases) EXPECT_EQ(s.is(c.asked), c.matches) << c.asked;
    EXPECT_FALSE(anim->nextState().is("Hide")) << "an invalid reading matches nothing";
}

// Throw's event lies at frame 30 of each 60. Frame 29 is just short of it, frame 31 just past it,
// and frame 91 just past the second one.
TEST_F(AnimatorTest, AnimationEventsFireOncePerPass) {
    Thrower* thrower = hands->component<Thrower>();
    anim->play("Throw");
    t.frames(29);
    EXPECT_EQ(thrower->throws, 0);
    t.frames(2);
    EXPECT_EQ(thrower->throws, 1);
    t.frames(60);  // past 1.5: the second pass
    EXPECT_EQ(thrower->throws, 2);
    // The step goes from about 1.52 to 3.52 and so passes 2.5 and 3.5. Events are counted over the
    // whole span of an update; looking only at where it ends would miss them.
    t.engine().step(2.0);  // one frame spanning two passes
    EXPECT_EQ(thrower->throws, 4);

    anim->play("ThrowOnce");
    // After its end the state's reading counts on past 1.5 and rests short of 2, but only the 0.5
    // of its one real pass fires: 4 + 1 = 5.
    t.frames(180);
    EXPECT_EQ(thrower->throws, 5) << "a state that does not loop passes its point once";
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesTheAnimator) {
    anim->play("Throw");
    t.frames(20);
    float before = anim->currentState().normalizedTime;
    setTimeScale(0);
    anim->setTrigger("Hide");
    // At normal speed these two seconds would pass the event at 0.5 twice and take the any-state
    // transition to Hide. With no time passing, neither happens.
    t.frames(120);
    EXPECT_EQ(current(), "Throw");
    EXPECT_FLOAT_EQ(anim->currentState().normalizedTime, before);
    EXPECT_EQ(hands->component<Thrower>()->throws, 0);
    setTimeScale(1);
    // The trigger set while time stood still was kept, and it fires in the first update that has
    // time again.
    t.frames(1);
    EXPECT_EQ(current(), "Hide");
}

TEST_F(AnimatorTest, ReactivatedObjectStartsOverAndKeepsItsParameters) {
    anim->play("Aim");
    anim->setBool("aiming", false);
    t.frames(10);
    hands->setActive(false);
    t.frames(10);
    hands->setActive(true);
    // No frame is run after setActive, so the animator has to be back in its entry state by the
    // time that call returns.
    EXPECT_EQ(current(), "Idle");
    EXPECT_FLOAT_EQ(anim->currentState().normalizedTime, 0);
    // "aiming" is true by default, so reading false shows that the value set before was kept and
    // not just given its default again.
    EXPECT_FALSE(anim->getBool("aiming"));
}

// An engine with objects "A" and "B", each with an animator on the controller `text`.
struct TwoAnimators {
    // Google Test's ASSERT macros return from the function and cannot stand in a constructor, so a
    // failed load is recorded with EXPECT.
    explicit TwoAnimators(const char* text) {
        t.writeAsset("animators/T.json", text);
        EXPECT_TRUE(t.loadSceneText("S", R"({"objects": [
            {"name": "A", "components": [{"type": "Animator", "controller": "T"}]},
            {"name": "B", "components": [{"type": "Animator", "controller": "T"}]}]})"));
        a = findObject("A")->component<Animator>();
        b = findObject("B")->component<Animator>();
    }
    test::TestEngine t;
    Animator* a = nullptr;
    Animator* b = nullptr;
};

TEST(AnimatorGraphs, ExitTimeTransitionWithADurationBlendsIntoItsTarget) {
    TwoAnimators g(R"({"layers": [{"name": "Base", "entry": "Walk", "states": [
        {"name": "Walk", "length": 1, "loop": true,
         "transitions": [{"to": "Run", "exitTime": 0.41, "duration": 0.25}]},
        {"name": "Run", "length": 1, "loop": true}]}]})");
    // The exit time of 0.41 lies between frame 24 (0.4) and frame 25 (0.417), so exactly one frame
    // separates no blend from a blend just begun.
    g.t.frames(24);  // t = 0.4
    EXPECT_FALSE(g.a->inTransition());
    g.t.frames(1);
    ASSERT_TRUE(g.a->inTransition());
    EXPECT_TRUE(g.a->nextState().is("Run"));
    EXPECT_FLOAT_EQ(g.a->nextState().normalizedTime, 0);
    g.t.frames(6);
    EXPECT_TRUE(g.a->currentState().is("Walk"));
    EXPECT_NEAR(g.a->currentState().normalizedTime, 31 * kFrame, 1e-4f);
    EXPECT_NEAR(g.a->nextState().normalizedTime, 6 * kFrame, 1e-4f);
    g.t.frames(9);
    EXPECT_FALSE(g.a->inTransition());
    EXPECT_TRUE(g.a->currentState().is("Run"));
    EXPECT_NEAR(g.a->currentState().normalizedTime, 0.25f, 1e-4f);
}

TEST(AnimatorGraphs, EveryLayerAdvances) {
    TwoAnimators g(R"({"layers": [
        {"name": "Base", "entry": "Idle", "states": [{"name": "Idle", "length": 1, "loop": true}]},
        {"name": "Upper", "entry": "Aim", "states": [
            {"name": "Aim", "length": 0.5, "transitions": [{"to": "Rest", "exitTime": 1}]},
            {"name": "Rest", "length": 1, "loop": true}]}]})");
    // Aim reaches its exit at frame 30 and Rest is entered at 0 in that update, so frame 31 gives
    // Rest one frame. The base layer runs through all 31 undisturbed.
    g.t.frames(31);
    EXPECT_NEAR(g.a->currentState(0).normalizedTime, 31 * kFrame, 1e-4f);
    EXPECT_TRUE(g.a->currentState(1).is("Upper.Rest"));
    EXPECT_NEAR(g.a->currentState(1).normalizedTime, kFrame, 1e-4f);
}

TEST(AnimatorGraphs, AnyStateTransitionOnABoolIsCheckedEveryUpdate) {
    TwoAnimators g(R"({"parameters": [{"name": "down", "type": "bool"}],
        "layers": [{"name": "Base", "entry": "Idle",
          "anyState": [{"to": "Down", "conditions": [{"bool": "down", "value": true}],
                        "toSelf": false}],
          "states": [{"name": "Idle", "length": 1, "loop": true},
                     {"name": "Down", "length": 1, "loop": true}]}]})");
    g.t.frames(10);
    // A bool is not used up as a trigger is, so the condition goes on holding in Down, and toSelf
    // false keeps it from being entered again. B shares the controller file but has its own value.
    g.a->setBool("down", true);
    g.t.frames(1);
    EXPECT_TRUE(g.a->currentState().is("Down"));
    EXPECT_TRUE(g.b->currentState().is("Idle"));
}

TEST(AnimatorGraphs, OfTwoTransitionsWithoutTriggersTheFirstThatHoldsFires) {
    TwoAnimators g(R"({"parameters": [{"name": "go", "type": "bool"}],
        "layers": [{"name": "Base", "entry": "Idle", "states": [
          {"name": "Idle", "length": 1, "transitions": [
            {"to": "Early", "exitTime": 0.2, "conditions": [{"bool": "go", "value": true}]},
            {"to": "Late", "exitTime": 0.5}]},
          {"name": "Early", "length": 1}, {"name": "Late", "length": 1}]}]})");
    g.a->setBool("go", true);
    // 13 frames bring both to 0.217, past Early's exit point of 0.2. A has "go" set and leaves. B
    // passes the point without it and stays free to take Late at 0.5.
    g.t.frames(13);  // t = 0.217
    EXPECT_TRUE(g.a->currentState().is("Early"));
    EXPECT_TRUE(g.b->currentState().is("Idle"));
    g.t.frames(18);  // t = 0.517
    EXPECT_TRUE(g.b->currentState().is("Late"));
}

// A speed parameter multiplies its state's speed for the one animator it is set on; a value
// below 0 holds the state still, as a speed of 0 does.
TEST(AnimatorGraphs, ASpeedParameterScalesItsStatesTimeForItsOwnAnimator) {
    test::TestEngine t;
    t.writeAsset("animators/Loop.json", R"({
      "parameters": [{"name": "Rate", "type": "float", "default": 1}],
      "layers": [{"name": "B", "entry": "Spin", "states": [
        {"name": "Spin", "length": 2, "speed": 2, "loop": true, "speedParameter": "Rate"}]}]})");
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [
      {"name": "A", "components": [{"type": "Animator", "controller": "Loop"}]},
      {"name": "B", "components": [{"type": "Animator", "controller": "Loop"}]}]})"));
    auto* a = findObject("A")->component<Animator>();
    auto* b = findObject("B")->component<Animator>();
    // Cycles are 0.5 s x speed 2 x rate / length 2, which is half the rate: a rate of 3 gives 1.5.
    // The first case sets nothing and so checks the default of 1.
    struct Case {
        bool set;
        float rate;
        float cycles;  // after 0.5 s
    } cases[] = {
        {false, 1, 0.5f}, {true, 3, 1.5f}, {true, 0.5f, 0.25f}, {true, 0, 0}, {true, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        if (c.set) a->setFloat("Rate", c.rate);
        // The parameter reads back as it was set, -1 included. The floor at 0 acts on the state's
        // speed, not on the stored value.
        EXPECT_FLOAT_EQ(a->getFloat("Rate"), c.rate);
        // The cases run one after another in the same engine and the times go on growing, so each
        // is measured from its own start. B's rate is never set, so it gains 0.5 every time.
        float fromA = a->currentState().normalizedTime, fromB = b->currentState().normalizedTime;
        t.frames(30);
        EXPECT_NEAR(a->currentState().normalizedTime - fromA, c.cycles, 1e-3f);
        EXPECT_NEAR(b->currentState().normalizedTime - fromB, 0.5f, 1e-3f);
    }
}

// Each message gives the file, then the path of keys and array indexes down to the bad value, then
// the reason. Some stop before the end of the logged text, since only a part has to match.
TEST(AnimatorFiles, BadControllersAreOneLineErrorsNamingFileAndPlace) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"layers": [{"name": "B", "entry": "A", "states": [{"name": "A", "length": 0}]}]})",
         "X.json: /layers/0/states/0/length: expected a number from"},
        {R"({"layers": [{"name": "B", "entry": "Z", "states": [{"name": "A", "length": 1}]}]})",
         "X.json: /layers/0/entry: no state 'Z' in layer 'B'"},
        {R"({"layers": [{"name": "B", "entry": "A", "states": [{"name": "A", "length": 1,
            "transitions": [{"to": "A", "conditions": [{"trigger": "go"}]}]}]}]})",
         "X.json: /layers/0/states/0/transitions/0/conditions/0/trigger: no parameter 'go'"},
        {R"({"layers": [{"name": "B", "entry": "A", "states": [{"name": "A", "length": 1,
            "transitions": [{"to": "A"}]}]}]})",
         "X.json: /layers/0/states/0/transitions/0: a transition needs conditions or an exit time"},
        {R"({"layers": [{"name": "B", "entry": "A", "states": [{"name": "A", "length": 1,
            "speedParameter": "fast"}]}]})",
         "X.json: /layers/0/states/0/speedParameter: no float parameter 'fast'"},
        {R"({"parameters": [{"name": "go", "type": "bool"}], "layers": [{"name": "B",
            "entry": "A", "states": [{"name": "A", "length": 1, "speedParameter": "go"}]}]})",
         "X.json: /layers/0/states/0/speedParameter: no float parameter 'go'"},
        {R"({"parameters": [{"name": "go", "type": "float"}], "layers": [{"name": "B",
            "entry": "A", "states": [{"name": "A", "length": 1,
            "transitions": [{"to": "A", "conditions": [{"bool": "go", "value": true}]}]}]}]})",
         "X.json: /layers/0/states/0/transitions/0/conditions/0/bool: parameter 'go' is not a"},
        {R"({"layers": [], "extra": 1})", "X.json: /extra: unknown key 'extra'"},
        {R"({"layers": [)", "X.json: malformed JSON at line 1"},
    };
    for (auto c : cases) {
        // A new engine for each case, so a line logged for an earlier file cannot satisfy a later
        // check.
        test::TestEngine t;
        t.writeAsset("animators/X.json", c.text);
        ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "M", "components": [
            {"type": "Animator", "controller": "X"}]}]})"));
        auto* a = findObject("M")->component<Animator>();
        EXPECT_FALSE(a->hasController());
        EXPECT_FALSE(a->currentState().valid);
        // An animator whose controller was refused still takes calls: setting a trigger, playing a
        // state and running frames must all pass without effect.
        a->setTrigger("go");
        a->play("A");
        t.frames(2);
        EXPECT_TRUE(loggedPart(t, c.message, "(Animator on object 'M')")) << c.message;
    }
}

TEST(AnimatorFiles, HostileControllersAreRefusedOnOneShortLine) {
    std::string deep;
    // The outer object is level 1, so the 256th bracket is level 257 and the first one too deep.
    // It follows 11 characters, which gives column 11 + 256 = 267.
    for (int i = 0; i < 20'000; ++i) deep += '[';
    std::string huge(2'000'000, 'x');
    std::string longKeys;
    // 200 levels stay under the nesting limit of 256, so parsing gets as far as the broken literal
    // after them. The place of that error is then 200 keys of 101 characters each, slash included:
    // over 20,000 in all.
    for (int i = 0; i < 200; ++i) longKeys += "{\"" + std::string(100, 'k') + "\": ";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {R"({"layers": )" + deep,
         "X.json: malformed JSON at line 1, column 267: arrays and "
         "objects nested more than 256 deep"},
        {R"({"layers": [{"name": "B", "entry": "A", "states": [{"name": "A", "length": 1e400}]}]})",
         "X.json: malformed JSON at line 1, column 76, /layers/0/states/0/length: a number out of "
         "range"},
        {R"({"layers": [], "bad\nkey\u001b[2J": 1})",
         R"(X.json: /bad\u000akey\u001b[2J: unknown key 'bad\u000akey\u001b[2J')"},
        {R"({"layers": [{"name": "B", "entry": ")" + huge +
             R"(", "states": [{"name": "A", "length": 1}]}]})",
         "X.json: /layers/0/entry: no state '" + std::string(80, 'x') + "...' in layer 'B'"},
        // A place longer than a line: the line loses its middle.
        {R"({"layers": )" + longKeys + "tru",
         "...: syntax error while parsing value - invalid literal (Animator on object 'M')"},
    };
    for (const auto& c : cases) {
        test::TestEngine t;
        t.writeAsset("animators/X.json", c.text);
        ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "M", "components": [
            {"type": "Animator", "controller": "X"}]}]})"));
        EXPECT_FALSE(findObject("M")->component<Animator>()->hasController());
        EXPECT_TRUE(loggedPart(t, c.message, "(Animator on object 'M')")) << c.message;
        // Checked on every line in the log, not just the expected one, so no part of a hostile
        // file can break a line or stretch it past the limit.
        for (auto& line : t.engine().log().lines()) {
            EXPECT_EQ(line.text.find('\n'), std::string::npos);
            EXPECT_LE(line.text.size(), engine::kMaxErrorLine);
        }
    }
}

TEST(AnimatorFiles, AControllerThatALinkLeadsOutOfTheAssetsFolderIsRefused) {
    test::TestEngine t;
    test::TempDir outside;
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before the scene loads. The content is a valid controller, so only the link can be
    // the reason for refusing it.
    std::ofstream(outside.path() / "Hands.json") << kHands;
    std::filesystem::create_directories(t.assets() / "animators");
    // The link itself lies in the animators folder under a plain name. Checking the written path
    // would not catch it; where the path leads has to be looked at.
    std::filesystem::create_symlink(outside.path() / "Hands.json",
                                    t.assets() / "animators" / "Out.json");
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [
        {"name": "A", "components": [{"type": "Animator", "controller": "Out"}]}]})"));
    EXPECT_FALSE(findObject("A")->component<Animator>()->hasController());
    EXPECT_TRUE(loggedPart(t, "'Out' leads out of", "through a symbolic link"));
}

TEST(AnimatorFiles, RefusesPathsOutsideTheAnimatorsFolderAndMissingFiles) {
    test::TestEngine t;
    // The scene still loads when a controller is refused: the objects and their animators exist,
    // only without a controller.
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [
        {"name": "A", "components": [{"type": "Animator", "controller": "../scenes/S"}]},
        {"name": "B", "components": [{"type": "Animator", "controller": "/etc/passwd"}]},
        {"name": "C", "components": [{"type": "Animator", "controller": "Missing"}]}]})"));
    for (const char* name : {"A", "B", "C"})
        EXPECT_FALSE(findObject(name)->component<Animator>()->hasController()) << name;
    // Each of the three has its own message, so a path that is refused can be told apart from a
    // file that cannot be read.
    EXPECT_TRUE(loggedPart(t, "'../scenes/S' leaves"));
    EXPECT_TRUE(loggedPart(t, "'/etc/passwd' is absolute"));
    EXPECT_TRUE(loggedPart(t, "Missing.json: cannot read the animator controller"));
}

}  // namespace
}  // namespace rs
