// The lifecycle of scene objects and components in a real engine.
#include <gtest/gtest.h>

#include "core/scene.h"
#include "core/time.h"
#include "support/Spy.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

using test::Spy;
using test::spyJournal;
using Entries = std::vector<std::string>;

class World : public ::testing::Test {
protected:
    void SetUp() override {
        t.engine().registry().add<Spy>("Spy");
        // The journal outlives the fixture, so without this the exact comparisons below would also
        // see entries of earlier tests.
        spyJournal().clear();
    }
    test::TestEngine t;
};

// The hooks run in passes over the scene, not object by object: both are created before either is
// enabled, and both are started before either ticks. A hook may therefore rely on the earlier pass
// being complete for its neighbours.
TEST_F(World, HooksRunInOrderAndStartComesBeforeTheFirstFrameTick) {
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [
        {"name": "A", "components": [{"type": "Spy", "label": "a"}]},
        {"name": "B", "components": [{"type": "Spy", "label": "b"}]}]})"));
    // Loading alone runs created and enabled. The start hooks wait for the first frame.
    EXPECT_EQ(spyJournal().entries, (Entries{"a created", "b created", "a enabled", "b enabled"}));
    t.frames(1);
    EXPECT_EQ(spyJournal().entries,
              (Entries{"a created", "b created", "a enabled", "b enabled", "a started", "b started",
                       "a first frame tick", "b first frame tick"}));
}

TEST_F(World, ObjectCreatedInactiveStartsWhenFirstActivated) {
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [
        {"name": "A", "active": false, "components": [{"type": "Spy", "label": "a"}]}]})"));
    t.frames(3);
    EXPECT_EQ(spyJournal().entries, (Entries{"a created"}));
    Object* a = nullptr;
    for (Object* o : sceneObjects())
        if (o->name == "A") a = o;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(findObject("A"), nullptr) << "searches see active objects only";
    a->setActive(true);
    EXPECT_EQ(spyJournal().count("a enabled"), 1);
    EXPECT_EQ(spyJournal().count("a started"), 0) << "start waits for the next pass";
    t.frames(1);
    EXPECT_EQ(spyJournal().count("a started"), 1);
    EXPECT_EQ(a->component<Spy>()->frameTicks, 1);
    // Going off and on again within a frame runs the disabled and enabled hooks but must not queue
    // a second start.
    a->setActive(false);
    a->setActive(true);
    t.frames(1);
    EXPECT_EQ(spyJournal().count("a started"), 1) << "start runs once per component";
    EXPECT_EQ(spyJournal().count("a disabled"), 1);
}

TEST_F(World, StartNowRunsThePendingStartHooksOfTheTreeOnceAndOnlyTheLiveOnes) {
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [
        {"name": "A", "active": false, "components": [{"type": "Spy", "label": "a"},
                                                      {"type": "Spy", "label": "off", "enabled": false}],
         "children": [{"name": "Kid", "components": [{"type": "Spy", "label": "kid"}]},
                      {"name": "Hidden", "active": false,
                       "components": [{"type": "Spy", "label": "hidden"}]}]},
        {"name": "Other", "active": false, "components": [{"type": "Spy", "label": "other"}]}]})"));
    t.frames(1);
    Object* a = nullptr;
    Object* other = nullptr;
    for (Object* o : sceneObjects()) {
        if (o->name == "A") a = o;
        if (o->name == "Other") other = o;
    }
    ASSERT_TRUE(a && other);
    // The hook is left pending and not used up by this call, or the later startNow would find
    // nothing to run.
    startNow(*a);
    EXPECT_EQ(spyJournal().count("a started"), 0) << "an inactive tree has nothing to start";
    a->setActive(true);
    // Other is now live with a start pending as well, which makes it the control: startNow on A
    // must not touch it.
    other->setActive(true);
    startNow(*a);
    EXPECT_EQ(spyJournal().count("a started"), 1);
    EXPECT_EQ(spyJournal().count("kid started"), 1) << "the live descendants start too";
    EXPECT_EQ(spyJournal().count("off started"), 0) << "a disabled component waits";
    EXPECT_EQ(spyJournal().count("hidden started"), 0);
    EXPECT_EQ(spyJournal().count("other started"), 0) << "only the tree asked for";
    t.frames(1);
    EXPECT_EQ(spyJournal().count("a started"), 1) << "the start pass does not start it again";
    EXPECT_EQ(spyJournal().count("other started"), 1);
    // startNow runs start hooks and no ticks, so the one tick comes from the frame just run.
    EXPECT_EQ(a->component<Spy>()->frameTicks, 1);
}

TEST_F(World, InactiveObjectsAndDisabledComponentsGetNoTicks) {
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [
        {"name": "Parent", "components": [{"type": "Spy", "label": "p"}],
         "children": [{"name": "Child", "components": [{"type": "Spy", "label": "c"}]}]},
        {"name": "Off", "components": [{"type": "Spy", "label": "off", "enabled": false}]}]})"));
    Object* parent = findObject("Parent");
    Spy* child = parent->componentInChildren<Spy>();
    // The search looks at the object itself before its children, so the parent's own Spy comes
    // back. The child's has to be fetched through child().
    ASSERT_EQ(child, parent->component<Spy>());
    child = parent->child("Child")->component<Spy>();
    t.frames(2);
    EXPECT_EQ(child->frameTicks, 2);
    EXPECT_EQ(child->lateTicks, 2);
    parent->setActive(false);
    // isActiveInTree takes the ancestors into account, while isActive reads the object's own
    // switch. Turning the parent off changes only the first for the child, so the child comes back
    // by itself when the parent does.
    EXPECT_FALSE(parent->child("Child")->isActiveInTree());
    EXPECT_TRUE(parent->child("Child")->isActive());
    t.frames(2);
    EXPECT_EQ(child->frameTicks, 2);
    EXPECT_EQ(spyJournal().count("off started"), 0);
    EXPECT_EQ(findObject("Off")->component<Spy>()->frameTicks, 0);
}

// Enough components added from inside a tick pass to make its list grow several times over.
TEST_F(World, ComponentsAFrameTickAddsAllTickOncePerFrameFromTheNextFrame) {
    struct Counter : Component {
        void frameTick() override { ++ticks; }
        int ticks = 0;
    };
    // Adds its 300 counters on its first tick and then leaves the list alone. It keeps the address
    // of each component, which stays valid however much the engine's own lists grow.
    struct Adder : Component {
        void frameTick() override {
            if (!added.empty()) return;
            for (int i = 0; i < 300; ++i)
                added.push_back(&createObject("C").addComponent<Counter>());
        }
        std::vector<Counter*> added;
    };
    // Added from code by type, so these two local types need no registration; a name is needed
    // only for loading from a scene.
    Adder& adder = createObject("Adder").addComponent<Adder>();
    Counter& after = createObject("After").addComponent<Counter>();  // walked after the adder
    t.frames(1);  // the adder's first tick adds them
    ASSERT_EQ(adder.added.size(), 300u);
    t.frames(2);
    // One tick in the first frame and two in the next two. Fewer would mean the growing list made
    // the pass skip it, and more that it was walked twice.
    EXPECT_EQ(after.ticks, 3);
    // The counters missed the frame that created them and ticked in the two after it.
    for (const Counter* c : adder.added) ASSERT_EQ(c->ticks, 2);
}

TEST_F(World, PhysicsTicksFollowTheFixedStepAndStopAtTimeScaleZero) {
    ASSERT_TRUE(
        t.loadSceneText("S", R"({"objects": [{"name": "A", "components": [{"type": "Spy"}]}]})"));
    Spy* s = findObject("A")->component<Spy>();
    // One second is 60 frames but 1 / 0.02 = 50 physics steps, so some frames run no physics step.
    t.seconds(1.0);
    EXPECT_EQ(s->physicsTicks, 50) << "0.02 s steps in one second";
    EXPECT_EQ(s->frameTicks, 60);
    setTimeScale(0);
    t.seconds(1.0);
    EXPECT_EQ(s->physicsTicks, 50);
    EXPECT_EQ(s->frameTicks, 120) << "frame ticks go on while paused";
}

// A Ref can be asked whether its target still lives, so other code can hold one past a destroy.
// Destroying the object empties both the handle to it and the handle to its component.
TEST_F(World, HandlesReadEmptyOnceTheTargetIsDestroyed) {
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [
        {"id": "a", "name": "A", "components": [{"type": "Spy", "label": "a", "friendObject": "b", "friendSpy": "b"}]},
        {"id": "b", "name": "B", "components": [{"type": "Spy", "label": "b"}]}]})"));
    Spy* a = findObject("A")->component<Spy>();
    ASSERT_TRUE(a->friendObject);
    ASSERT_TRUE(a->friendSpy);
    EXPECT_EQ(a->friendSpy->label, "b");
    destroy(*a->friendObject);
    EXPECT_TRUE(a->friendObject) << "a plain destroy waits for the end of the frame";
    t.frames(1);
    EXPECT_FALSE(a->friendObject);
    EXPECT_FALSE(a->friendSpy);
    EXPECT_EQ(findObject("B"), nullptr);
    EXPECT_EQ(spyJournal().count("b disabled"), 1);
    EXPECT_EQ(spyJournal().count("b destroyed"), 1);
}

TEST_F(World, DestroyingAComponentNowLeavesItsObject) {
    ASSERT_TRUE(
        t.loadSceneText("S", R"({"objects": [{"name": "A", "components": [{"type": "Spy"}]}]})"));
    Object* a = findObject("A");
    // Held in a Ref because a raw pointer could not show that the component is gone.
    Ref<Spy> spy(a->component<Spy>());
    // Takes effect during the call, so the checks below need no frame in between.
    destroyNow(*spy);
    EXPECT_FALSE(spy);
    EXPECT_EQ(a->component<Spy>(), nullptr);
    // Runs frames over an object whose component has just been removed, so a stale entry in a tick
    // list would show up here.
    t.frames(2);
    EXPECT_EQ(findObject("A"), a);
}

TEST_F(World, DelayedDestroyWaitsScaledSeconds) {
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "A"}]})"));
    Ref<Object> a(findObject("A"));
    destroyAfter(*a, 0.5f);
    // The scaled time adds up to 0.45, then 0 while paused, then 0.1. That is 0.55 in total and
    // passes the delay of 0.5 only in the last step.
    t.seconds(0.45);
    EXPECT_TRUE(a);
    setTimeScale(0);
    t.seconds(1.0);
    EXPECT_TRUE(a) << "the delay is scaled time";
    setTimeScale(1);
    t.seconds(0.1);
    EXPECT_FALSE(a);
}

// Destroys its own object from inside a tick: the memory must outlive the call.
class SelfDestroyer : public Component {
public:
    void frameTick() override {
        destroyNow(object());
        ticked = true;  // touching members after the destroy is still safe
    }
    bool ticked = false;
};

TEST_F(World, AComponentMayDestroyItsOwnObjectFromAHook) {
    t.engine().registry().add<SelfDestroyer>("SelfDestroyer");
    ASSERT_TRUE(t.loadSceneText(
        "S", R"({"objects": [{"name": "A", "components": [{"type": "SelfDestroyer"}]}]})"));
    Ref<Object> a(findObject("A"));
    // The first frame destroys the object in the middle of its tick, and the second runs without
    // it.
    t.frames(2);
    EXPECT_FALSE(a);
}

TEST_F(World, SpawnedCopiesAreNamedAfterTheTemplateAndRemapInnerReferences) {
    // The root refers to its child by id, once as an object and once as a component. A plain copy
    // of these handles would still point at the template's Kid.
    t.writeAsset("resources/Things/Pair.json", R"({"name": "Pair", "id": "root",
        "components": [{"type": "Spy", "label": "root", "friendObject": "kid", "friendSpy": "kid"}],
        "children": [{"id": "kid", "name": "Kid", "components": [{"type": "Spy", "label": "kid"}]}]})");
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Holder"}]})"));
    Template tmpl = loadTemplate("Things/Pair");
    ASSERT_TRUE(tmpl);
    EXPECT_EQ(spyJournal().entries.size(), 0u) << "templates run no hooks";
    Object& copy = spawn(tmpl, Vec3{1, 2, 3}, Quat::identity());
    // The copy is told apart by its name: " (copy)" is 7 characters, counting the space.
    EXPECT_EQ(copy.name, "Pair (copy)");
    EXPECT_EQ(copy.name.size() - tmpl.object->name.size(), 7u);
    EXPECT_EQ(copy.position(), (Vec3{1, 2, 3}));
    Spy* rootSpy = copy.component<Spy>();
    ASSERT_TRUE(rootSpy->friendObject);
    EXPECT_EQ(rootSpy->friendObject.get(), copy.child("Kid"))
        << "points into the copy, not the template";
    EXPECT_EQ(rootSpy->friendSpy.get(), copy.child("Kid")->component<Spy>());
    // One entry each, although template and copy both hold these components: the hooks ran for the
    // copy alone.
    EXPECT_EQ(spyJournal().count("root created"), 1);
    EXPECT_EQ(spyJournal().count("kid created"), 1);
}

// A yaw of 90 degrees turns the child's local (0, 0, 1) into (1, 0, 0), and the parent at x 10
// moves it to (11, 0, 0). Position and rotation both have to be applied, rotation first.
TEST_F(World, TransformsComposeThroughTheHierarchy) {
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [
        {"name": "P", "position": [10, 0, 0], "rotation": [0, 90, 0],
         "children": [{"name": "C", "position": [0, 0, 1]}]}]})"));
    Object* p = findObject("P");
    Object* c = p->child("C");
    Vec3 w = c->position();
    EXPECT_NEAR(w.x, 11, 1e-5);
    EXPECT_NEAR(w.z, 0, 1e-5);
    EXPECT_NEAR(p->forward().x, 1, 1e-5) << "a yaw of 90 degrees turns forward to the right";
    c->setParent(nullptr);
    EXPECT_NEAR(c->position().x, 11, 1e-5) << "keeps the world placement";
    EXPECT_EQ(&c->root(), c);
    // setPosition sets the world position, and setParent keeps it by working out a new local one.
    // Keeping the local values would have moved the object under the turned parent.
    c->setPosition({0, 5, 0});
    c->setParent(p);
    EXPECT_NEAR(c->position().y, 5, 1e-5);
    EXPECT_EQ(p->find("C"), c);
}

TEST_F(World, NamedOperationsReachEveryComponentThatHasThem) {
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "A", "components": [
        {"type": "Spy", "label": "one"}, {"type": "Spy", "label": "two"}]}]})"));
    // The return value is the number of components that had the operation. An unknown name is no
    // error and gives 0.
    EXPECT_EQ(findObject("A")->callOperation("Ping"), 2);
    EXPECT_EQ(findObject("A")->callOperation("Nothing"), 0);
    EXPECT_EQ(spyJournal().count("one ping"), 1);
    EXPECT_EQ(spyJournal().count("two ping"), 1);
}

}  // namespace
}  // namespace rs
