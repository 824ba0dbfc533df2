// The physics layer in a real engine on Bullet: queries and their hit records, trigger and
// collision events, the blast push, bodies, and the pause, stepped at fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/physics.h"
#include "core/scene.h"
#include "core/time.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// Writes down the physics events that reach its object.
class EventLog : public Component {
public:
    // Kept in arrival order. Most tests compare the whole list, so a repeated, missing or swapped
    // event fails as clearly as a wrong name.
    std::vector<std::string> lines;
    void onTriggerEntered(Collider& other) override {
        lines.push_back("enter " + other.object().name);
    }
    void onTriggerExited(Collider& other) override {
        lines.push_back("exit " + other.object().name);
    }
    void onCollisionEntered(const Collision& c) override {
        lines.push_back("hit " + c.object->name);
        // Kept as a copy so a test can look at the contact after the run. Its object is a pointer,
        // so it may be read only while the other object still exists.
        last = c;
    }
    int count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    Collision last;
};

// What the vanishing components heard, as "<own object> <event> <other object>": the objects
// go, the journal stays.
std::vector<std::string>& vanished() {
    static std::vector<std::string> lines;
    return lines;
}

// Destroys its own object at once at the first event it hears, as a launched grenade does.
class Vanish : public Component {
public:
    void onTriggerEntered(Collider& other) override { heard("enter " + other.object().name); }
    void onCollisionEntered(const Collision& c) override {
        heard("hit " + (c.object ? c.object->name : std::string("nothing")));
    }

private:
    void heard(const std::string& what) {
        vanished().push_back(object().name + " " + what);
        destroyNow(object());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.engine().registry().add<EventLog>("EventLog");
        t.engine().registry().add<Vanish>("Vanish");
        vanished().clear();
    }
    void load(std::string_view json) {
        std::string error;
        ASSERT_TRUE(t.loadSceneText("Physics", json, &error)) << error;
    }
    Object& named(std::string_view name) {
        Object* o = findObject(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    EventLog& log(std::string_view name) { return *named(name).component<EventLog>(); }
    test::TestEngine t;
};

// Three targets on the +Z axis: a static box, a body whose collider sits on a child, and a
// body with its own sphere; a trigger volume before all of them.
constexpr const char* kLine = R"({"objects": [
  {"name": "Wall", "position": [0, 0, 4], "components": [{"type": "BoxCollider", "size": [2, 2, 0.5]}]},
  {"name": "Cart", "position": [0, 0, 8], "components": [{"type": "RigidBody", "kinematic": true}],
   "children": [{"name": "CartSide", "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]},
  {"name": "Ball", "position": [0, 0, 12], "layer": 0,
   "components": [{"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.5}]},
  {"name": "Zone", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "trigger": true}]}
]})";

TEST_F(PhysicsTest, SweepReportsEveryColliderOnceWithItsHitObject) {
    load(kLine);
    t.frames(1);
    // With a radius of 0.001 the swept sphere is almost a ray, so its hit distances match the
    // front faces within the 0.01 tolerance used below.
    auto hits = physics::sphereCastEvery({{0, 0, 0}, {0, 0, 1}}, 0.001f, 100);
    // Exactly four hits, together with the loop finding each of the four names, proves that no
    // collider is reported twice.
    ASSERT_EQ(hits.size(), 4u);
    auto find = [&](std::string_view collider) -> const Hit* {
        for (auto& h : hits)
            if (h.collider->object().name == collider) return &h;
        return nullptr;
    };
    struct Case {
        const char* collider;
        // The object that owns the body when there is one, otherwise the collider's own: the box
        // on CartSide reports Cart, while the bodiless Wall reports itself.
        const char* hitObject;
        bool body;
        // Centre minus half the depth along Z: the wall gives 4 - 0.25 = 3.75 and the ball 12 -
        // 0.5 = 11.5. The zone's 1.5 relies on a box without a size being one unit wide.
        float distance;
    } cases[] = {{"Zone", "Zone", false, 1.5f},
                 {"Wall", "Wall", false, 3.75f},
                 {"CartSide", "Cart", true, 7.5f},
                 {"Ball", "Ball", true, 11.5f}};
    for (auto& c : cases) {
        const Hit* h = find(c.collider);
        ASSERT_NE(h, nullptr) << c.collider;
        EXPECT_EQ(h->object->name, c.hitObject) << c.collider;
        EXPECT_EQ(static_cast<bool>(h->body), c.body) << c.collider;
        EXPECT_NEAR(h->distance, c.distance, 0.01f) << c.collider;
        // The sweep starts at z = 0 and runs along +Z, so the z of the contact point equals the
        // distance, and the normal faces back along -Z.
        EXPECT_NEAR(h->point.z, c.distance, 0.01f) << c.collider;
        EXPECT_NEAR(h->normal.z, -1, 0.01f) << c.collider;
    }
    auto solid = physics::sphereCastEvery({{0, 0, 0}, {0, 0, 1}}, 0.001f, 100, physics::kEveryLayer,
                                          physics::Triggers::Ignore);
    EXPECT_EQ(solid.size(), 3u);
    // A reach of 5 takes in the zone at 1.5 and the wall at 3.75 but ends before the cart's side
    // at 7.5.
    auto shortSweep = physics::sphereCastEvery({{0, 0, 0}, {0, 0, 1}}, 0.001f, 5);
    EXPECT_EQ(shortSweep.size(), 2u);
}

// A sweep told to pass over an object leaves out that object's colliders and every collider
// of its body (a child's too), and nothing else.
TEST_F(PhysicsTest, SweepPassesOverTheIgnoredObjectAndItsBody) {
    load(kLine);
    t.frames(1);
    struct Case {
        const char* ignore;
        std::vector<std::string> left;  // the colliders still met, sorted
    } cases[] = {{"Wall", {"Ball", "CartSide", "Zone"}},
                 {"Cart", {"Ball", "Wall", "Zone"}},
                 {"CartSide", {"Ball", "Wall", "Zone"}},
                 {"Ball", {"CartSide", "Wall", "Zone"}},
                 {"Zone", {"Ball", "CartSide", "Wall"}}};
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const Hit& h :
             physics::sphereCastEvery({{0, 0, 0}, {0, 0, 1}}, 0.001f, 100, physics::kEveryLayer,
                                      physics::Triggers::Hit, &named(c.ignore)))
            names.push_back(h.collider->object().name);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.left) << c.ignore;
    }
}

TEST_F(PhysicsTest, FirstHitQueriesTakeTheNearestThatPassesTheFilters) {
    load(kLine);
    t.frames(1);
    Ray ray{{0, 0, 0}, {0, 0, 1}};
    // With default arguments triggers count as hits, so the zone at 1.5 wins over the solid wall
    // behind it.
    auto first = physics::raycast(ray);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->collider->object().name, "Zone");
    auto solid =
        physics::raycast(ray, physics::kNoLimit, physics::kEveryLayer, physics::Triggers::Ignore);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->object->name, "Wall");
    EXPECT_NEAR(solid->distance, 3.75f, 1e-3f);

    // Moving the wall and the zone to layer 3 hides them from a mask without it.
    named("Wall").layer = 3;
    named("Zone").layer = 3;
    auto beyond = physics::sphereCast(ray, 0.2f, 100, ~(1 << 3));
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->object->name, "Cart");
    // The distance is how far the sphere's centre travels until its surface touches: 8 - 0.5 for
    // the box face, less the radius of 0.2, is 7.3.
    EXPECT_NEAR(beyond->distance, 7.3f, 0.01f);
    EXPECT_FALSE(physics::raycast({{0, 5, 0}, {0, 0, 1}}, 100));
    // The nearest face on this ray is the zone's at 1.5, so a limit of 1 must give an empty result
    // and not a clamped one.
    EXPECT_FALSE(physics::raycast(ray, 1.0f));

    // A collider is found on the layer it stands on at the query, not on the one it was
    // built on or last looked at: on layer 3 only, and back on 0 without it.
    auto onThree = physics::raycast(ray, physics::kNoLimit, 1 << 3);
    ASSERT_TRUE(onThree);
    EXPECT_EQ(onThree->object->name, "Zone");
    named("Wall").layer = 0;
    named("Zone").layer = 0;
    auto back = physics::sphereCastEvery(ray, 0.001f, 100, ~(1 << 3));
    EXPECT_EQ(back.size(), 4u);
}

TEST_F(PhysicsTest, OverlapSphereListsEachColliderOnceAndLeadsToItsBody) {
    load(R"({"objects": [
      {"name": "Crate", "components": [{"type": "RigidBody", "useGravity": false}],
       "children": [
         {"name": "A", "position": [0.5, 0, 0], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]},
         {"name": "B", "position": [-0.5, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.3}]}]},
      {"name": "Far", "position": [10, 0, 0], "components": [{"type": "BoxCollider"}]}
    ]})");
    t.frames(1);
    // The crate has no collider of its own; both shapes sit on its children, at x 0.25 to 0.75 and
    // -0.8 to -0.2. The sphere must list the two colliders, and each must lead up to the one body
    // they share.
    auto found = physics::collidersInSphere({0, 0, 0}, 1.0f);
    ASSERT_EQ(found.size(), 2u);
    for (Collider* c : found) {
        ASSERT_NE(c->attachedBody(), nullptr);
        EXPECT_EQ(c->attachedBody()->object().name, "Crate");
        EXPECT_EQ(c->hitObject().name, "Crate");
    }
    EXPECT_EQ(physics::collidersInSphere({10, 0, 0}, 0.1f).size(), 1u);
    // The sphere covers x 4 to 6, between the crate's parts and the far box, which begins at 9.5.
    // The answer is an empty list.
    EXPECT_TRUE(physics::collidersInSphere({5, 0, 0}, 1.0f).empty());
}

// A kinematic mover carried through a trigger volume by its transform, and a dynamic ball
// falling through one: each side hears one enter and one exit.
TEST_F(PhysicsTest, TriggerEnteredAndLeftGivesOneEnterAndOneExit) {
    load(R"({"objects": [
      {"name": "Zone", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "trigger": true}, {"type": "EventLog"}]},
      {"name": "Mover", "position": [-5, 0, 0], "components": [
        {"type": "RigidBody", "kinematic": true}, {"type": "SphereCollider", "radius": 0.25}, {"type": "EventLog"}]},
      {"name": "Drop", "position": [30, 5, 0], "components": [
        {"type": "RigidBody"}, {"type": "SphereCollider", "radius": 0.25}, {"type": "EventLog"}]},
      {"name": "Shaft", "position": [30, 0, 0], "components": [{"type": "BoxCollider", "trigger": true}, {"type": "EventLog"}]}
    ]})");
    Object& mover = named("Mover");
    for (int i = 0; i < 120; ++i) {
        // Steps of 0.1 take the mover from -5 to 6.9. Its sphere overlaps the zone between x =
        // -1.25 and 1.25, about 25 frames, and none of those after the first may raise another
        // enter. The same two seconds let the drop fall right through its shaft, 30 units away.
        mover.setPosition({-5 + i * 0.1f, 0, 0});
        t.frames(1);
    }
    EXPECT_EQ(log("Zone").lines, (std::vector<std::string>{"enter Mover", "exit Mover"}));
    EXPECT_EQ(log("Mover").lines, (std::vector<std::string>{"enter Zone", "exit Zone"}));
    EXPECT_EQ(log("Shaft").lines, (std::vector<std::string>{"enter Drop", "exit Drop"}));
    EXPECT_EQ(log("Drop").lines, (std::vector<std::string>{"enter Shaft", "exit Shaft"}));
}

// Whatever takes a collider out of the world while it is inside, the volume hears one exit.
TEST_F(PhysicsTest, LeavingTheWorldInsideATriggerGivesOneExit) {
    enum class Way { DisableCollider, DeactivateObject, DestroyObject, DestroyCollider };
    for (Way way :
         {Way::DisableCollider, Way::DeactivateObject, Way::DestroyObject, Way::DestroyCollider}) {
        load(R"({"objects": [
          {"name": "Zone", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "trigger": true}, {"type": "EventLog"}]},
          {"name": "Guest", "components": [{"type": "RigidBody", "kinematic": true}, {"type": "SphereCollider", "radius": 0.25}]}
        ]})");
        // The guest starts inside the zone, so these frames raise the enter. Without it there
        // would be no overlap to end and the exit could not be tested.
        t.frames(3);
        Object& guest = named("Guest");
        auto* sphere = guest.component<SphereCollider>();
        switch (way) {
            case Way::DisableCollider:
                sphere->setEnabled(false);
                break;
            case Way::DeactivateObject:
                guest.setActive(false);
                break;
            case Way::DestroyObject:
                destroy(guest);
                break;
            case Way::DestroyCollider:
                destroy(*sphere);
                break;
        }
        // The log reads the other object's name inside the exit callback. After a destroy, the
        // guest and its collider must therefore still be readable when the zone hears of the exit.
        // The test itself does not touch the guest again.
        t.frames(10);
        EXPECT_EQ(log("Zone").lines, (std::vector<std::string>{"enter Guest", "exit Guest"}))
            << static_cast<int>(way);
    }
}

// Registers a crowd of colliders from its exit hook, as a volume that spawns when someone
// leaves: the engine's records of colliders move while the leaver is being taken out.
class CrowdOnExit : public Component {
public:
    void onTriggerExited(Collider&) override {
        for (int i = 0; i < 300; ++i) {
            Object& o = createObject("Crowd");
            o.setPosition({0, 50.0f + static_cast<float>(i), 0});
            o.addComponent<SphereCollider>();
        }
    }
};

TEST_F(PhysicsTest, ColliderRecordsMovedByAnExitHookLeaveTheLeaverAndTheNewcomersWhole) {
    t.engine().registry().add<CrowdOnExit>("CrowdOnExit");
    load(R"({"objects": [
      {"name": "Zone", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "trigger": true}, {"type": "EventLog"}, {"type": "CrowdOnExit"}]},
      {"name": "Guest", "components": [{"type": "RigidBody", "kinematic": true}, {"type": "SphereCollider", "radius": 0.25}]}
    ]})");
    t.frames(3);
    destroyNow(named("Guest"));
    t.frames(3);
    EXPECT_EQ(log("Zone").lines, (std::vector<std::string>{"enter Guest", "exit Guest"}));
    // Only the zone is left at the origin; every newcomer is where it was put.
    auto atOrigin = physics::collidersInSphere({0, 0, 0}, 1);
    ASSERT_EQ(atOrigin.size(), 1u);
    EXPECT_EQ(atOrigin[0]->object().name, "Zone");
    for (float y : {50.0f, 200.0f, 349.0f}) {
        auto hit = physics::raycast({{0, y, -5}, {0, 0, 1}}, 10);
        ASSERT_TRUE(hit) << y;
        EXPECT_EQ(hit->object->name, "Crowd");
    }
}

// A party that destroys itself at a contact keeps neither the other party from hearing of it
// nor, when it touches two in one step, hears the second; the destroys take effect in the step.
TEST_F(PhysicsTest, BothPartiesHearAContactThatOneOfThemEndsByDestroyingItself) {
    struct Case {
        const char* name;
        const char* objects;
        std::vector<std::pair<const char*, float>> speeds;  // object, velocity along x
        std::size_t vanishedHears;
        std::vector<std::string> vanishedHeard;                 // sorted; empty: any
        std::vector<std::pair<const char*, const char*>> logs;  // object, its one line
    } cases[] = {
        {"two bodies flying into each other",
         R"({"name": "Left", "position": [-1, 0, 0], "components": [
              {"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.2},
              {"type": "Vanish"}]},
            {"name": "Right", "position": [1, 0, 0], "components": [
              {"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.2},
              {"type": "Vanish"}]})",
         {{"Left", 5}, {"Right", -5}},
         2,
         {"Left hit Right", "Right hit Left"},
         {}},
        {"a body inside a volume, both vanishing on entry",
         R"({"name": "Guest", "components": [{"type": "RigidBody", "kinematic": true},
              {"type": "SphereCollider", "radius": 0.25}, {"type": "Vanish"}]},
            {"name": "Zone", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "trigger": true},
              {"type": "Vanish"}]})",
         {},
         2,
         {"Guest enter Zone", "Zone enter Guest"},
         {}},
        {"a body touching two walls in one step",
         R"({"name": "Ball", "components": [{"type": "RigidBody", "useGravity": false},
              {"type": "SphereCollider", "radius": 0.5}, {"type": "Vanish"}]},
            {"name": "East", "position": [0.7, 0, 0], "components": [{"type": "BoxCollider", "size": [0.5, 2, 2]},
              {"type": "EventLog"}]},
            {"name": "West", "position": [-0.7, 0, 0], "components": [{"type": "BoxCollider", "size": [0.5, 2, 2]},
              {"type": "EventLog"}]})",
         {},
         1,  // the doomed hear nothing more: one wall, whichever came first
         {},
         {{"East", "hit Ball"}, {"West", "hit Ball"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vanished().clear();
        load(std::string(R"({"objects": [)") + c.objects + "]}");
        std::vector<Ref<Object>> vanishing;
        for (Object* o : sceneObjects())
            if (o->component<Vanish>()) vanishing.emplace_back(o);
        for (auto& [object, speed] : c.speeds)
            named(object).component<RigidBody>()->setVelocity({speed, 0, 0});
        t.seconds(0.5);
        std::vector<std::string> heard = vanished();
        std::sort(heard.begin(), heard.end());
        EXPECT_EQ(heard.size(), c.vanishedHears);
        if (!c.vanishedHeard.empty()) {
            EXPECT_EQ(heard, c.vanishedHeard);
        }
        for (auto& [object, line] : c.logs)
            EXPECT_EQ(log(object).lines, std::vector<std::string>{line}) << object;
        for (const Ref<Object>& r : vanishing) EXPECT_FALSE(r) << "destroyed within the step";
    }
}

// Which pairs of colliders raise events: none between two colliders without a body (two walls,
// a wall in a bodiless volume, two bodiless volumes), one enter and one exit when a bare
// collider passes through a body's trigger, and events from the moment a collider gains a body.
TEST_F(PhysicsTest, PairsRaiseEventsOnlyWithABodyOnOneSide) {
    load(R"({"objects": [
      {"name": "WallA", "components": [{"type": "BoxCollider", "size": [2, 2, 2]}, {"type": "EventLog"}]},
      {"name": "WallB", "position": [0.5, 0, 0], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}, {"type": "EventLog"}]},
      {"name": "Sight", "components": [{"type": "SphereCollider", "radius": 1.5, "trigger": true}, {"type": "EventLog"}]},
      {"name": "Glance", "position": [0.5, 0, 0], "components": [{"type": "SphereCollider", "radius": 1.5, "trigger": true}, {"type": "EventLog"}]},
      {"name": "Guard", "position": [20, 0, 0], "components": [
        {"type": "RigidBody", "kinematic": true}, {"type": "SphereCollider", "radius": 1, "trigger": true}, {"type": "EventLog"}]},
      {"name": "Post", "position": [14, 0, 0], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "EventLog"}]}
    ]})");
    // All four objects overlap from the start and stay that way, so any event raised for a pair
    // without a body would show up in these frames.
    t.frames(5);
    for (const char* name : {"WallA", "WallB", "Sight", "Glance"})
        EXPECT_TRUE(log(name).lines.empty()) << name;

    // The bare post is carried through the guard's volume by its transform.
    Object& post = named("Post");
    for (int i = 0; i <= 120; ++i) {
        // The post moves from x = 14 to 26 and overlaps the guard's sphere from 18.75 to 21.25.
        // Here the moving side has no body and the resting side has one, the reverse of the mover
        // and its zone.
        post.setPosition({14 + i * 0.1f, 0, 0});
        t.frames(1);
    }
    EXPECT_EQ(log("Guard").lines, (std::vector<std::string>{"enter Post", "exit Post"}));
    EXPECT_EQ(log("Post").lines, (std::vector<std::string>{"enter Guard", "exit Guard"}));

    // A body on the first wall makes its overlaps count: it is now inside both volumes.
    named("WallA").addComponent<RigidBody>().kinematic = true;
    t.frames(3);
    // Single lines are counted because the wall enters two volumes at once, and the order in which
    // it hears of them is not part of the test.
    EXPECT_EQ(log("Sight").count("enter WallA"), 1);
    EXPECT_EQ(log("Glance").count("enter WallA"), 1);
    EXPECT_EQ(log("WallA").count("enter Sight"), 1);
    EXPECT_TRUE(log("WallB").lines.empty());  // a kinematic body does not push a wall
}

TEST_F(PhysicsTest, ABodyLandingAndRestingRaisesOneCollisionEnterOnEachSide) {
    load(R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "tag": "BuildingBlock",
       "components": [{"type": "BoxCollider", "size": [20, 1, 20]}, {"type": "EventLog"}]},
      {"name": "Crate", "position": [0, 2, 0], "components": [
        {"type": "RigidBody"}, {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "EventLog"}]}
    ]})");
    // The crate's underside starts 1.5 above the floor and lands after about half a second. The
    // rest of the time it lies in contact, which must not raise a second hit.
    t.seconds(3);
    EXPECT_EQ(log("Crate").lines, (std::vector<std::string>{"hit Floor"}));
    EXPECT_EQ(log("Floor").lines, (std::vector<std::string>{"hit Crate"}));
    const Collision& c = log("Crate").last;
    EXPECT_EQ(c.object->tag, "BuildingBlock");
    EXPECT_FALSE(c.body);
    // In the crate's record the normal points up, from the floor towards the crate that receives
    // the event.
    EXPECT_NEAR(c.normal.y, 1, 0.05f);
    EXPECT_GT(c.relativeVelocity.y, 3);  // seen from the crate, the floor came up at 5 m/s
    EXPECT_NEAR(named("Crate").position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, BlastPushIsFullNearTheCentreAndNothingBeyondTheRadius) {
    load(R"({"objects": [
      {"name": "Near", "position": [0.6, 0, 0], "components": [{"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.1}]},
      {"name": "Mid", "position": [2.6, 0, 0], "components": [{"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.1}]},
      {"name": "Far", "position": [6.1, 0, 0], "components": [{"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.1}]}
    ]})");
    t.frames(1);
    struct Case {
        const char* name;
        // Distance is measured to the collider's surface, not its centre. Near is at 0.6 - 0.1 =
        // 0.5, so 10 * (1 - 0.1) = 9; Mid is at 2.5 and gets 5; Far is at 6, outside the radius,
        // and gets 0.
        float speed;  // strength 10, mass 1, radius 5: 10 * (1 - nearest distance / 5)
    } cases[] = {{"Near", 9.0f}, {"Mid", 5.0f}, {"Far", 0.0f}};
    for (auto& c : cases) {
        auto* body = named(c.name).component<RigidBody>();
        body->addBlastForce(10, {0, 0, 0}, 5, 0, ForceMode::Impulse);
        // Read without stepping a frame: an impulse has to change the velocity at once.
        Vec3 v = body->velocity();
        EXPECT_NEAR(v.length(), c.speed, 0.05f) << c.name;
        EXPECT_NEAR(v.y, 0, 1e-4f) << c.name;
    }
    // With an upward lift the centre is taken lower, so the push also lifts.
    auto* mid = named("Mid").component<RigidBody>();
    // Clears the push of 5 left from the loop, so that only the lifted blast is measured.
    mid->setVelocity({});
    mid->addBlastForce(10, {0, 0, 0}, 5, 1, ForceMode::Impulse);
    // With the centre at y = -1, the line to (2.6, 0, 0) has a vertical share of 1 / 2.79, about
    // 0.36. A push of a little under 5 then gives roughly 1.7 upwards.
    EXPECT_GT(mid->velocity().y, 1.0f);
    EXPECT_GT(mid->velocity().x, 0.0f);
}

TEST_F(PhysicsTest, ImpulseDragSleepAndGravityFlagsBehaveAsBodiesNeed) {
    load(R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
      {"name": "Puck", "position": [0, 0.5, 0], "components": [
        {"type": "RigidBody", "mass": 2, "lockRotationX": true, "lockRotationZ": true},
        {"type": "CapsuleCollider", "radius": 0.5, "height": 1}]},
      {"name": "Float", "position": [10, 5, 0], "components": [{"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider"}]}
    ]})");
    // Lets the puck settle on the floor before it is pushed.
    t.seconds(0.5);
    auto* puck = named("Puck").component<RigidBody>();
    puck->addForce({8, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(puck->velocity().x, 4, 1e-4f);  // impulse / mass, at once
    puck->drag = 5;
    t.seconds(0.5);
    // Drag alone leaves 4 * e^(-5 * 0.5), about 0.33, and lets the puck slide about 0.73. The two
    // bounds ask for both: it moved, and then it slowed.
    EXPECT_LT(puck->velocity().x, 1.0f);  // drag ate most of it
    EXPECT_GT(named("Puck").position().x, 0.5f);
    EXPECT_NEAR(named("Puck").up().y, 1, 1e-3f);  // the locks kept it upright

    puck->sleep();
    EXPECT_TRUE(puck->isSleeping());
    Vec3 rest = named("Puck").position();
    t.seconds(0.5);
    // Compared exactly, with no tolerance: a sleeping body must not drift at all.
    EXPECT_EQ(named("Puck").position(), rest);
    puck->addForce({0, 0, 2}, ForceMode::VelocityChange);
    EXPECT_FALSE(puck->isSleeping());

    EXPECT_NEAR(named("Float").position().y, 5, 1e-4f);
    // By now the body has hung still for 1.5 seconds, and no wake-up call is made, so setting the
    // flag must be enough to start the fall. Half a second of gravity is about 1.2 units.
    named("Float").component<RigidBody>()->useGravity = true;
    t.seconds(0.5);
    EXPECT_LT(named("Float").position().y, 4.5f);
}

TEST_F(PhysicsTest, TimeScaleZeroFreezesBodies) {
    load(R"({"objects": [
      {"name": "Ball", "position": [0, 10, 0], "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}]}
    ]})");
    t.seconds(0.5);
    Vec3 before = named("Ball").position();
    // Taken before the pause and checked at the end to be downwards, which shows the ball was in
    // motion when time stopped and not simply at rest.
    Vec3 v = named("Ball").component<RigidBody>()->velocity();
    setTimeScale(0);
    t.seconds(1);
    EXPECT_EQ(named("Ball").position(), before);
    setTimeScale(1);
    t.seconds(0.1);
    EXPECT_LT(named("Ball").position().y, before.y);
    EXPECT_LT(v.y, 0);
}

TEST_F(PhysicsTest, MovingAStaticColliderMovesItsShape) {
    load(R"({"objects": [
      {"name": "Door", "position": [0, 0, 5], "components": [{"type": "BoxCollider", "size": [2, 2, 0.2]}]}
    ]})");
    t.frames(1);
    EXPECT_TRUE(physics::raycast({{0, 0, 0}, {0, 0, 1}}, 10));
    // The door now covers y 4 to 6, so a ray along y = 0 passes below it.
    named("Door").setPosition({0, 5, 5});
    t.frames(2);
    EXPECT_FALSE(physics::raycast({{0, 0, 0}, {0, 0, 1}}, 10));
    // Growing it is picked up too.
    named("Door").component<BoxCollider>()->size = {2, 20, 0.2f};
    t.frames(2);
    EXPECT_TRUE(physics::raycast({{0, 0, 0}, {0, 0, 1}}, 10));
}

// A static collider's shape is posed again only after its transform changed: every way of
// changing it, on the collider's object or an ancestor, must reach the shape.
TEST_F(PhysicsTest, AStaticColliderFollowsEveryChangeOfItsOwnOrAnAncestorsTransform) {
    struct Case {
        const char* what;
        void (*change)(Object& holder, Object& door, Object& elsewhere);
    } cases[] = {
        {"own position",
         [](Object&, Object& d, Object&) {
             d.setPosition({0, 5, 5});
         }},
        {"own local position",
         [](Object&, Object& d, Object&) {
             d.setLocalPosition({0, 5, 5});
         }},
        {"own rotation", [](Object&, Object& d, Object&) { d.setRotation(Quat::euler(0, 90, 0)); }},
        {"holder position",
         [](Object& h, Object&, Object&) {
             h.setPosition({0, 5, 0});
         }},
        {"holder rotation",
         [](Object& h, Object&, Object&) { h.setLocalRotation(Quat::euler(0, 90, 0)); }},
        {"holder scale",
         [](Object& h, Object&, Object&) {
             h.setLocalScale({0.1f, 1, 1});
         }},
        {"new parent", [](Object&, Object& d, Object& e) { d.setParent(&e, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loaded anew for each case, so one change cannot hide whether the next one reached the
        // shape.
        load(R"({"objects": [
          {"name": "Holder", "children": [{"name": "Door", "position": [0, 0, 5],
            "components": [{"type": "BoxCollider", "size": [2, 2, 0.2]}]}]},
          {"name": "Elsewhere", "position": [0, 5, 0]}
        ]})");
        // Half a unit off the centre on purpose. Turned by 90 degrees or scaled to a tenth, the
        // door still covers x from -0.1 to 0.1, and a ray through x = 0 would go on hitting it.
        const Ray probe{{0.5f, 0, 0}, {0, 0, 1}};
        t.frames(2);
        // Proves the shape stands in the way first; otherwise the miss below would pass for a door
        // that was never there.
        ASSERT_TRUE(physics::raycast(probe, 10));
        Object& holder = named("Holder");
        c.change(holder, *holder.child("Door"), named("Elsewhere"));
        t.frames(2);
        EXPECT_FALSE(physics::raycast(probe, 10));
    }
}

TEST_F(PhysicsTest, MeshColliderTrianglesAreHitAndCountOnce) {
    load(R"({"objects": [
      {"name": "Ramp", "position": [0, 0, 5], "components": [{"type": "MeshCollider",
        "vertices": [[-1, -1, 0], [1, -1, 0], [1, 1, 0], [-1, 1, 0]], "triangles": [0, 1, 2, 0, 2, 3]}]}
    ]})");
    t.frames(1);
    auto hits = physics::sphereCastEvery({{0, 0, 0}, {0, 0, 1}}, 0.3f, 10);
    // The shared edge of the two triangles runs through the middle of the square, where the sphere
    // arrives. It touches both triangles, yet the collider may appear only once.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 4.7f, 0.01f);
    // A second sheet behind the first, listed first: the one hit is still the nearest, with
    // the point and normal of that result.
    load(R"({"objects": [
      {"name": "Sheets", "position": [0, 0, 5], "components": [{"type": "MeshCollider",
        "vertices": [[-1, -1, 2], [1, -1, 2], [1, 1, 2], [-1, 1, 2],
                     [-1, -1, 0], [1, -1, 0], [1, 1, 0], [-1, 1, 0]],
        "triangles": [0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7]}]}
    ]})");
    t.frames(1);
    hits = physics::sphereCastEvery({{0, 0, 0}, {0, 0, 1}}, 0.3f, 10);
    ASSERT_EQ(hits.size(), 1u);
    // The sheet listed first lies at z = 7 and would give 6.7. Keeping the first triangle found
    // instead of the nearest would fail here.
    EXPECT_NEAR(hits[0].distance, 4.7f, 0.01f);
    EXPECT_NEAR(hits[0].point.z, 5, 0.01f);
    // Only the size of the normal's z is checked, so either facing of the sheet is accepted.
    EXPECT_NEAR(std::abs(hits[0].normal.z), 1, 0.01f);
    EXPECT_EQ(hits[0].object->name, "Sheets");
}

}  // namespace
}  // namespace rs

namespace rs {
namespace {

TEST_F(PhysicsTest, ABodyUnderAnotherInTheTreeFallsThroughItButStillLandsOnTheFloor) {
    load(R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
      {"name": "Rider", "position": [0, 1, 0], "components": [
        {"type": "RigidBody", "mass": 10, "lockRotationX": true, "lockRotationY": true, "lockRotationZ": true},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 2}],
       "children": [{"name": "Head", "position": [0, 0.6, 0], "components": [
         {"type": "RigidBody", "mass": 1}, {"type": "SphereCollider", "radius": 0.15}]}]},
      {"name": "Stranger", "position": [5, 1, 0], "components": [
        {"type": "RigidBody", "mass": 10, "lockRotationX": true, "lockRotationY": true, "lockRotationZ": true},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 2}]},
      {"name": "Ball", "position": [5, 2.5, 0], "components": [
        {"type": "RigidBody", "mass": 1}, {"type": "SphereCollider", "radius": 0.15}]}
    ]})");
    t.seconds(2);
    // The head starts at y = 1.6, inside its rider's capsule, which spans 0 to 2. Resting on the
    // floor puts its centre at its own radius, 0.15. The stranger and the ball repeat the setup
    // without the parent link, as the control.
    EXPECT_NEAR(named("Head").position().y, 0.15f, 0.05f)
        << "through its own rider, onto the floor";
    EXPECT_NEAR(named("Rider").position().x, 0.0f, 0.01f) << "the rider was not shoved";
    // The stranger's capsule tops out at 2, so a ball balanced on it has its centre near 2.15; had
    // it fallen through, it would be near 0.15.
    EXPECT_GT(named("Ball").position().y, 2.0f) << "an unrelated body still stops it";
}

}  // namespace
}  // namespace rs
