// Clips of animator states: keyframed local poses of model parts, sampled at the state's
// normalised time and cross-faded over transitions, in a real engine at 1/60 s frames.
#include <gtest/gtest.h>

#include <cmath>

#include "core/animator.h"
#include "core/scene.h"
#include "engine/animation/AnimClips.h"
#include "engine/animation/AnimatorController.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

int loggedLines(test::TestEngine& t, std::string_view a, std::string_view b = {}) {
    int n = 0;
    for (auto& line : t.engine().log().lines())
        if (line.text.find(a) != std::string::npos && line.text.find(b) != std::string::npos) ++n;
    return n;
}

// "Swing" loops (1 s) with keys at 0.25 and 0.75; "Lift" plays once (1 s) and holds its last
// key; "Turn" has the arm turned a quarter about Y and is reached over 0.5 s.
constexpr const char* kArm = R"({
  "parameters": [{"name": "Turn", "type": "trigger"}],
  "layers": [{"name": "BaseLayer", "entry": "Swing", "states": [
    {"name": "Swing", "length": 1, "loop": true,
     "clip": [{"object": "Body/Arm", "position": [[0.25, 1, 0, 0], [0.75, 3, 0, 0]]}],
     "transitions": [{"to": "Turn", "conditions": [{"trigger": "Turn"}], "duration": 0.5}]},
    {"name": "Lift", "length": 1,
     "clip": [{"object": "Body/Arm", "position": [[0, 0, 0, 0], [0.5, 0, 4, 0]],
               "scale": [[0, 2, 2, 2]]}]},
    {"name": "Turn", "length": 1, "loop": true,
     "clip": [{"object": "Body/Arm", "position": [[0, 2, 0, 0]], "rotation": [[0, 0, 90, 0]]}]}
  ]}]
})";

TEST(AnimatorClips, SamplingWrapsLoopsHoldsTheEndAndInterpolatesBetweenKeys) {
    engine::AnimatorController c;
    std::string error;
    ASSERT_TRUE(engine::parseAnimatorController(kArm, "Arm.json", c, error)) << error;
    ASSERT_EQ(c.parts.size(), 1u);
    const engine::AnimLayer& layer = c.layers[0];
    struct Case {
        int state;
        float time;
        Vec3 position;
    } cases[] = {
        {0, 0.5f, {2, 0, 0}},       // between the keys
        {0, 0.875f, {2.5f, 0, 0}},  // after the last key: on the way back to the first
        {0, 0.125f, {1.5f, 0, 0}},  // before the first key: coming from the last
        {0, 1.5f, {2, 0, 0}},       // the second cycle samples as the first
        {0, 3.875f, {2.5f, 0, 0}}, {1, 0.25f, {0, 2, 0}},
        {1, 0.75f, {0, 4, 0}},  // a clip that plays once holds its last key...
        {1, 1.0f, {0, 4, 0}},   // ...to the end of the state
    };
    for (const Case& k : cases) {
        engine::PartPose pose;
        engine::sampleClip(layer, layer.states[k.state], k.time, &pose);
        EXPECT_NEAR(distance(pose.position, k.position), 0, 1e-5f)
            << layer.states[k.state].name << " at " << k.time;
    }
    engine::PartPose lift;
    engine::sampleClip(layer, layer.states[1], 0.3f, &lift);
    EXPECT_EQ(lift.scale, (Vec3{2, 2, 2})) << "a single key holds throughout";
}

class ClipScene : public ::testing::Test {
protected:
    void SetUp() override {
        t.writeAsset("animators/Arm.json", kArm);
        ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Model",
            "position": [5, 0, 0], "components": [{"type": "Animator", "controller": "Arm"}],
            "children": [{"name": "Body", "children": [
                {"name": "Arm", "position": [0, 1, 0], "scale": [1, 1, 1]}]}]}]})"));
        model = findObject("Model");
        arm = model->find("Body/Arm");
        anim = model->component<Animator>();
        ASSERT_TRUE(arm && anim && anim->hasController());
    }

    test::TestEngine t;
    Object* model = nullptr;
    Object* arm = nullptr;
    Animator* anim = nullptr;
};

TEST_F(ClipScene, PartsMoveFromTheirRestPoseAndTheAnimatorsObjectStays) {
    t.frames(30);  // Swing at 0.5
    EXPECT_NEAR(distance(arm->localPosition(), {2, 1, 0}), 0, 1e-3f);
    EXPECT_EQ(model->localPosition(), (Vec3{5, 0, 0}));
    anim->play("Lift");
    t.frames(61);
    EXPECT_NEAR(distance(arm->localPosition(), {0, 5, 0}), 0, 1e-3f) << "held at the end";
    EXPECT_NEAR(distance(arm->localScale(), {2, 2, 2}), 0, 1e-5f);
    EXPECT_TRUE(anim->currentState().is("Lift"));
}

// A held pose is not sampled again; a part something else moved must still go back to it.
TEST_F(ClipScene, APartMovedWhileItsPoseIsHeldIsPutBackAtTheNextUpdate) {
    anim->play("Lift");
    t.frames(70);  // held at the end
    const Vec3 position = arm->localPosition();
    const Quat rotation = arm->localRotation();
    const Vec3 size = arm->localScale();
    struct Case {
        const char* moved;
        void (*move)(Object&);
    } cases[] = {
        {"position",
         [](Object& o) {
             o.setLocalPosition({9, 9, 9});
         }},
        {"rotation", [](Object& o) { o.setLocalRotation(Quat::euler(0, 30, 0)); }},
        {"scale",
         [](Object& o) {
             o.setLocalScale({3, 3, 3});
         }},
    };
    for (const Case& c : cases) {
        c.move(*arm);
        t.frames(1);
        EXPECT_EQ(arm->localPosition(), position) << c.moved;
        EXPECT_EQ(arm->localRotation(), rotation) << c.moved;
        EXPECT_EQ(arm->localScale(), size) << c.moved;
    }
}

// Copies of one model share their parts' rest poses; a copy whose part stood elsewhere has its
// own, and the rest poses of destroyed copies are reused without moving a living one.
TEST_F(ClipScene, EachCopyOfAModelSwingsFromWhereItsOwnPartStood) {
    auto copyWithArmAt = [](Object& original, float y) {
        Object& copy = spawn(Template{Ref<Object>(&original), "Model"});
        copy.find("Body/Arm")->setLocalPosition({0, y, 0});
        return copy.find("Body/Arm");
    };
    Object* same = copyWithArmAt(*model, 1);
    Object* higher = copyWithArmAt(*model, 7);
    t.frames(30);  // Swing at 0.5: 2 along x from the rest pose
    for (auto [part, y] : {std::pair{arm, 1.0f}, {same, 1.0f}, {higher, 7.0f}})
        EXPECT_NEAR(distance(part->localPosition(), {2, y, 0}), 0, 1e-3f) << "rest at " << y;
    Object& sameModel = *same->parent()->parent();
    destroy(*higher->parent()->parent());
    destroy(*model);
    t.frames(1);
    Object* lower = copyWithArmAt(sameModel, -3);
    t.frames(59);  // a whole cycle after the first check: Swing at 0.5 again
    EXPECT_NEAR(distance(same->localPosition(), {2, 1, 0}), 0, 1e-3f);
    EXPECT_NEAR(lower->localPosition().y, -3, 1e-3f);
}

// A destroyed part's place in the transform store goes to the next new object: the animator
// must leave that object alone.
TEST_F(ClipScene, AnObjectMadeAfterAPartWasDestroyedIsNotPosedInItsStead) {
    t.frames(1);  // the parts are found on the first pose
    destroy(*arm);
    t.frames(1);
    std::vector<Object*> newcomers;
    for (int i = 0; i < 4; ++i) {
        newcomers.push_back(&createObject("Newcomer"));
        newcomers.back()->setLocalPosition({9, 9, 9});
    }
    t.frames(30);
    for (Object* o : newcomers) EXPECT_EQ(o->localPosition(), (Vec3{9, 9, 9}));
}

TEST_F(ClipScene, ATransitionCrossFadesOverItsDuration) {
    anim->play("Swing");
    t.frames(30);
    anim->setTrigger("Turn");
    t.frames(1);  // fires: the fade starts
    ASSERT_TRUE(anim->inTransition());
    t.frames(15);  // 0.25 s of 0.5
    // Swing has played on meanwhile, past its last key, on the way back to its first.
    float swingTime = 0.5f + 16 * kFrame;
    Vec3 swing = Vec3{3.0f - 2.0f * (swingTime - 0.75f) / 0.5f, 0, 0};
    Vec3 halfway = lerp(swing, Vec3{2, 0, 0}, 0.5f) + Vec3{0, 1, 0};
    EXPECT_NEAR(distance(arm->localPosition(), halfway), 0, 2e-3f);
    EXPECT_NEAR(angleBetween(arm->localRotation(), Quat::euler(0, 45, 0)), 0, 0.1f);
    t.frames(16);
    EXPECT_FALSE(anim->inTransition());
    EXPECT_NEAR(distance(arm->localPosition(), {2, 1, 0}), 0, 1e-3f);
    EXPECT_NEAR(angleBetween(arm->localRotation(), Quat::euler(0, 90, 0)), 0, 0.1f);
}

TEST(AnimatorClipParts, TracksNamingMissingChildrenAreOneWarningAndInert) {
    test::TestEngine t;
    t.writeAsset("animators/Two.json", R"({"layers": [{"name": "B", "entry": "A", "states": [
        {"name": "A", "length": 1, "loop": true, "clip": [
          {"object": "Lost", "position": [[0, 0, 9, 0]]},
          {"object": "Arm/Gone", "rotation": [[0, 0, 9, 0]]},
          {"object": "Arm", "position": [[0, 1, 0, 0]]}]}]}]})");
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "M",
        "components": [{"type": "Animator", "controller": "Two"}],
        "children": [{"name": "Arm"}, {"name": "Other"}]}]})"));
    t.frames(20);
    EXPECT_EQ(loggedLines(t, "Animator on object 'M': no child 'Lost', 'Arm/Gone' for the clips of",
                          "Two.json"),
              1);
    EXPECT_EQ(loggedLines(t, "no child"), 1);
    EXPECT_EQ(findObject("M")->find("Arm")->localPosition(), (Vec3{1, 0, 0}));
    EXPECT_EQ(findObject("M")->find("Other")->localPosition(), Vec3::zero());
    EXPECT_EQ(findObject("M")->localPosition(), Vec3::zero());
    EXPECT_TRUE(findObject("M")->component<Animator>()->currentState().is("A"));
}

TEST(AnimatorClipFiles, ABadClipIsTheControllersOneLineErrorAtItsPlace) {
    auto state = [](const char* clip) {
        return std::string(R"({"layers": [{"name": "B", "entry": "A", "states": [
            {"name": "A", "length": 1, "clip": )") +
               clip + "}]}]}";
    };
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {state(R"([{"object": "Arm", "position": [[0, 0, 0, 0], [0, 1, 0, 0]]}])"),
         "X.json: /layers/0/states/0/clip/0/position/1/0: key times must increase"},
        {state(R"([{"object": "Arm", "rotation": [[0, 0, 0]]}])"),
         "X.json: /layers/0/states/0/clip/0/rotation/0: a key is [time, x, y, z]"},
        {state(R"([{"object": "Arm", "scale": [[1.5, 1, 1, 1]]}])"),
         "X.json: /layers/0/states/0/clip/0/scale/0/0: expected a number from"},
        {state(R"([{"object": "Arm"}])"),
         "X.json: /layers/0/states/0/clip/0: a track needs 'position', 'rotation' or 'scale'"},
        {state(R"([{"object": "", "position": [[0, 0, 0, 0]]}])"),
         "X.json: /layers/0/states/0/clip/0/object: expected a non-empty text"},
        {state(R"([{"object": "Body//Arm", "position": [[0, 0, 0, 0]]}])"),
         "X.json: /layers/0/states/0/clip/0/object: 'Body//Arm' is not a path of child names"},
        {state(R"([{"object": "Arm", "position": [[0, 0, 0, 0]], "colour": 1}])"),
         "X.json: /layers/0/states/0/clip/0/colour: unknown key 'colour'"},
        {state(R"([{"object": "Arm", "position": []}])"),
         "X.json: /layers/0/states/0/clip/0/position: a channel needs at least one key"},
        {state(R"([{"object": "Arm", "position": [[0, 0, 0, 0]]},
                   {"object": "Arm", "scale": [[0, 1, 1, 1]]}])"),
         "X.json: /layers/0/states/0/clip/1/object: a second track for 'Arm'"},
        {state(R"({"object": "Arm"})"), "X.json: /layers/0/states/0/clip: expected an array"},
    };
    for (const auto& c : cases) {
        test::TestEngine t;
        t.writeAsset("animators/X.json", c.text);
        ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "M", "components": [
            {"type": "Animator", "controller": "X"}], "children": [{"name": "Arm"}]}]})"));
        EXPECT_FALSE(findObject("M")->component<Animator>()->hasController());
        t.frames(2);
        EXPECT_EQ(loggedLines(t, c.message, "(Animator on object 'M')"), 1) << c.message;
        EXPECT_EQ(findObject("M")->find("Arm")->localPosition(), Vec3::zero());
    }
}

}  // namespace
}  // namespace rs
