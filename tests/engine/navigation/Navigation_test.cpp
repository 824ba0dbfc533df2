// Navigation in a real engine on Recast and Detour: the mesh baked from scene data, agents
// walking it round obstacles (plain and in the crowd), stopping, the pause, leaving the mesh,
// and refused navigation sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/navigation.h"
#include "core/physics.h"
#include "core/scene.h"
#include "core/time.h"
#include "engine/navigation/Navigation.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// A 20 x 20 floor with a wall across the middle (x from -6 to 6 at z = 0), an agent south
// of the wall and a marker north of it.
std::string arena(bool avoidance) {
    return std::string(R"({
  "navigation": {"agentRadius": 0.4, "agentHeight": 2, "agentClimb": 0.3, "cellSize": 0.2},
  "objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20], "navArea": "Walkable"}]},
    {"name": "Wall", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [12, 2, 1], "navArea": "Obstacle"}]},
    {"name": "Walker", "position": [0, 0, -6], "components": [{"type": "NavAgent", "speed": 4, "avoidance": )") +
           (avoidance ? "true" : "false") + R"(}]}
  ]})";
}

// The arena (plain agent) with a walled-in yard north of the wall, around (0, 6).
std::string walledYard() {
    std::string yard = arena(false);
    auto wall = [](const char* name, const char* at, const char* size) {
        return std::string(R"({"name": ")") + name + R"(", "position": )" + at +
               R"(, "components": [{"type": "BoxCollider", "size": )" + size +
               R"(, "navArea": "Obstacle"}]},
    )";
    };
    yard.insert(yard.find(R"({"name": "Walker")"), wall("YardS", "[0, 1, 3]", "[6, 2, 0.5]") +
                                                       wall("YardN", "[0, 1, 9]", "[6, 2, 0.5]") +
                                                       wall("YardW", "[-3, 1, 6]", "[0.5, 2, 6]") +
                                                       wall("YardE", "[3, 1, 6]", "[0.5, 2, 6]"));
    return yard;
}

class NavigationTest : public ::testing::Test {
protected:
    void load(const std::string& json) {
        std::string error;
        ASSERT_TRUE(t.loadSceneText("Arena", json, &error)) << error;
        ASSERT_TRUE(navigation::ready());
        agent = findObject("Walker")->component<NavAgent>();
    }
    test::TestEngine t;
    NavAgent* agent = nullptr;
};

TEST_F(NavigationTest, AgentReachesATargetRoundAnObstacleAndItsRemainingDistanceFallsToZero) {
    for (bool avoidance : {false, true}) {
        SCOPED_TRACE(avoidance ? "crowd" : "plain");
        load(arena(avoidance));
        Vec3 target{0, 0, 6};
        ASSERT_TRUE(agent->setDestination(target));
        t.frames(1);
        EXPECT_TRUE(agent->hasPath());
        EXPECT_GT(agent->remainingDistance(),
                  13.0f);  // the straight line is 12; the way round is longer
        float widest = 0;
        for (int i = 0; i < 60 * 10 && distance(agent->object().position(), target) > 0.2f; ++i) {
            agent->setDestination(target);
            t.frames(1);
            widest = std::max(widest, std::fabs(agent->object().position().x));
            ASSERT_LT(std::fabs(agent->object().position().z), 6.5f);
        }
        EXPECT_LT(distance(agent->object().position(), target), 0.2f);
        EXPECT_GT(widest, 6.0f);  // it went round the end of the wall
        t.frames(30);
        EXPECT_NEAR(agent->remainingDistance(), 0, 0.2f);
        EXPECT_LT(agent->velocity().length(), 0.5f);
    }
}

TEST_F(NavigationTest, AStoppedAgentStaysAndGoesOnWhenReleased) {
    load(arena(false));
    agent->stopped = true;
    agent->setDestination({0, 0, 6});
    Vec3 start = agent->object().position();
    t.seconds(1);
    EXPECT_EQ(agent->object().position(), start);
    EXPECT_EQ(agent->velocity(), Vec3{});
    EXPECT_TRUE(agent->hasPath());
    agent->stopped = false;
    t.seconds(1);
    EXPECT_GT(distance(agent->object().position(), start), 1.0f);
}

// The agent walks up to a target and stops short of it; the target then steps round it, to
// its east, within the stopping distance.
TEST_F(NavigationTest, AnAgentThatFacesItsDestinationTurnsToItWhileItStands) {
    for (bool faces : {false, true}) {
        SCOPED_TRACE(faces ? "facing" : "not facing");
        load(arena(false));
        agent->stoppingDistance = 2;
        agent->angularSpeed = 180;
        agent->faceDestination = faces;
        Vec3 target{0, 0, -2};
        for (int f = 0; f < 120; ++f) {
            agent->setDestination(target);
            t.frames(1);
        }
        Vec3 at = agent->object().position();
        ASSERT_GT(distance(at, target), 1.5f) << "it stopped short";
        EXPECT_GT(agent->object().forward().z, 0.95f) << "facing the way it walked";
        agent->setDestination(at + Vec3{1.5f, 0, 0});
        agent->stopped = true;  // as during a blocking animation: it turns all the same
        t.seconds(1);
        EXPECT_EQ(agent->object().position(), at);
        if (faces)
            EXPECT_GT(agent->object().forward().x, 0.95f);
        else
            EXPECT_GT(agent->object().forward().z, 0.95f);
    }
}

TEST_F(NavigationTest, TimeScaleZeroFreezesAgents) {
    for (bool avoidance : {false, true}) {
        load(arena(avoidance));
        agent->setDestination({0, 0, 6});
        t.seconds(0.5);
        Vec3 before = agent->object().position();
        setTimeScale(0);
        t.seconds(1);
        EXPECT_EQ(agent->object().position(), before) << avoidance;
        setTimeScale(1);
        t.seconds(0.2);
        EXPECT_NE(agent->object().position(), before) << avoidance;
    }
}

TEST_F(NavigationTest, DisablingOrDestroyingTheAgentTakesItOffTheMesh) {
    load(arena(false));
    agent->setDestination({0, 0, 6});
    t.seconds(0.5);
    ASSERT_TRUE(agent->onNavMesh());
    agent->setEnabled(false);
    EXPECT_FALSE(agent->onNavMesh());
    EXPECT_EQ(agent->velocity(), Vec3{});
    Vec3 here = agent->object().position();
    t.seconds(0.5);
    EXPECT_EQ(agent->object().position(), here);
    agent->setEnabled(true);
    EXPECT_TRUE(agent->onNavMesh());
    Ref<NavAgent> ref(agent);
    destroy(*agent);
    t.frames(1);
    EXPECT_FALSE(ref);
    here = findObject("Walker")->position();
    t.seconds(0.5);
    EXPECT_EQ(findObject("Walker")->position(), here);
}

TEST_F(NavigationTest, WarpAndNearestPointStayOnTheMesh) {
    load(arena(false));
    auto onMesh = navigation::nearestPoint({3, 1, 3}, 2);
    ASSERT_TRUE(onMesh);
    EXPECT_NEAR(onMesh->y, 0, 0.3f);
    EXPECT_FALSE(navigation::nearestPoint({3, 30, 3}, 2));
    EXPECT_TRUE(agent->warp({5, 0, 5}));
    EXPECT_NEAR(agent->object().position().x, 5, 0.3f);
}

// A solid block taller than an agent, standing on the floor, tipped or not: the floor it
// covers is inside it, so the mesh has no ground there for an agent to be placed on or led to;
// its top stays walkable.
TEST_F(NavigationTest, NoGroundIsBakedInsideASolidBlock) {
    struct Block {
        const char* name;
        const char* rotation;
    } const blocks[] = {{"upright", "[0, 0, 0]"}, {"turned", "[0, 30, 0]"}};
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.name);
        std::string scene = arena(false);
        scene.insert(
            scene.find(R"({"name": "Walker")"),
            std::string(R"({"name": "Block", "position": [5, 1.5, -5], "rotation": )") +
                b.rotation +
                R"(, "components": [{"type": "BoxCollider", "size": [6, 3, 6], "navArea": "Walkable"}]},
    )");
        load(scene);
        auto under = navigation::nearestPoint({5, 0.2f, -5}, 1.5f);
        if (under) {
            EXPECT_TRUE(distance(Vec3{under->x, 0, under->z}, Vec3{5, 0, -5}) > 2.9f ||
                        under->y > 2.5f)
                << "ground inside the block at " << under->x << ", " << under->y << ", "
                << under->z;
        }
        auto top = navigation::nearestPoint({5, 3.2f, -5}, 0.5f);
        ASSERT_TRUE(top);
        EXPECT_NEAR(top->y, 3, 0.3f);
    }
}

TEST_F(NavigationTest, APathQueryGoesRoundTheWallAndStopsShortOfWhatItCannotReach) {
    load(arena(false));
    auto path = navigation::findPath({0, 0, -6}, {0, 0, 6});
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->complete);
    ASSERT_GE(path->corners.size(), 3u);  // start, round an end of the wall, end
    EXPECT_NEAR(path->corners.front().z, -6, 0.3f);
    EXPECT_NEAR(path->corners.back().z, 6, 0.3f);
    EXPECT_GT(path->length(), 13.0f);
    for (Vec3 c : path->corners) EXPECT_FALSE(std::fabs(c.x) < 6 && std::fabs(c.z) < 0.5f);
    // A walled-in yard: the path ends on the mesh outside its wall, and says so.
    std::string yard = walledYard();
    load(yard);
    auto partial = navigation::findPath({0, 0, -6}, {0, 0, 6});
    ASSERT_TRUE(partial);
    EXPECT_FALSE(partial->complete);
    EXPECT_GT(distance(partial->corners.back(), {0, 0, 6}), 2.5f);
    EXPECT_FALSE(navigation::findPath({0, 0, -6}, {0, 0, 40}));  // nowhere near the mesh
}

// The arena's floor cut in two by a wall along z = 0 with one doorway, x from -1.2 to 1.2, and
// a gate on the doorway.
std::string gatedDoorway() {
    return R"({
  "navigation": {"agentRadius": 0.4, "agentHeight": 2, "agentClimb": 0.3, "cellSize": 0.2},
  "objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20], "navArea": "Walkable"}]},
    {"name": "WallW", "position": [-5.6, 1, 0], "components": [{"type": "BoxCollider", "size": [8.8, 2, 0.4], "navArea": "Obstacle"}]},
    {"name": "WallE", "position": [5.6, 1, 0], "components": [{"type": "BoxCollider", "size": [8.8, 2, 0.4], "navArea": "Obstacle"}]},
    {"name": "Doorway", "position": [0, 0, 0], "components": [{"type": "NavGate", "center": [0, 1, 0], "size": [2.4, 2, 1.2], "closed": true}]},
    {"name": "Walker", "position": [0, 0, -6], "components": [{"type": "NavAgent", "speed": 4, "avoidance": false}]}
  ]})";
}

// Walks the agent towards `target` for `seconds`, setting the destination each frame as a
// chase does; the farthest north it came.
float chase(test::TestEngine& t, NavAgent& agent, Vec3 target, double seconds) {
    float north = -1e9f;
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
        agent.setDestination(target);
        t.frames(1);
        north = std::max(north, agent.object().position().z);
    }
    return north;
}

TEST_F(NavigationTest, AClosedGateKeepsAgentsOutOfItsGroundOnlyAndOpeningItLetsThemThrough) {
    for (bool avoidance : {false, true}) {
        SCOPED_TRACE(avoidance ? "crowd" : "plain");
        load(gatedDoorway());
        agent->avoidance = avoidance;
        auto* gate = findObject("Doorway")->component<NavGate>();
        ASSERT_FALSE(t.engine().module<engine::NavigationModule>()->gatePolys(*gate)->empty());
        const Vec3 north{0, 0, 6};

        // Closed: the only way north is shut, for agents and for queries that ask as they do.
        auto asAgent = navigation::findPath({0, 0, -6}, north, navigation::ClosedGates::Avoid);
        ASSERT_TRUE(asAgent);
        EXPECT_FALSE(asAgent->complete);
        auto opener = navigation::findPath({0, 0, -6}, north);
        ASSERT_TRUE(opener);
        EXPECT_TRUE(opener->complete) << "a walker that opens doors goes through";
        EXPECT_LT(chase(t, *agent, north, 4), -0.5f) << "it never set foot in the doorway";
        EXPECT_LT(distance(agent->object().position(), {0, 0, -1}), 1.0f) << "it waits at it";

        // Only the doorway's own ground is shut: a walk along the wall right beside it is
        // straight.
        auto beside = navigation::findPath({-4, 0, -1}, {4, 0, -1}, navigation::ClosedGates::Avoid);
        ASSERT_TRUE(beside);
        EXPECT_TRUE(beside->complete);
        EXPECT_LT(beside->length(), 8.3f);

        // Opened: the waiting agent plans again by itself and walks through.
        gate->closed = false;
        EXPECT_GT(chase(t, *agent, north, 4), 5.5f);

        // Closed again with the agent north, then taken away: gone, it closes nothing.
        gate->closed = true;
        EXPECT_LT(chase(t, *agent, {0, 0, -6}, 4), 6.5f);
        EXPECT_GT(agent->object().position().z, 0.5f) << "shut in north";
        destroy(gate->object());
        EXPECT_LT(chase(t, *agent, {0, 0, -6}, 4) - agent->object().position().z, 7.0f);
        EXPECT_LT(agent->object().position().z, -5.5f);
    }
}

TEST_F(NavigationTest, AGateThatCameAfterTheBakeClosesNothingAndSaysSo) {
    load(arena(false));
    Object& late = createObject("Late Gate");
    late.setPosition({0, 0, 6});
    late.addComponent<NavGate>().closed = true;
    t.frames(1);
    EXPECT_TRUE(
        t.logged("NavGate on object 'Late Gate' at [0.00, 0.00, 6.00]: no gate ground of "
                 "the navigation mesh in its box; it closes nothing"));
    auto path = navigation::findPath({0, 0, -6}, {0, 0, 6}, navigation::ClosedGates::Avoid);
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->complete);
}

// A chase sets the destination every frame: a target creeping along (each step well inside
// the re-plan distance) must still be followed to where it stops, and a target standing still
// must leave the planned path alone.
TEST_F(NavigationTest, AChaseFollowsACreepingTargetAndAStillTargetKeepsThePath) {
    for (bool avoidance : {false, true}) {
        SCOPED_TRACE(avoidance ? "crowd" : "plain");
        load(arena(avoidance));
        auto& nav = *t.engine().module<engine::NavigationModule>();
        Vec3 target{-4, 0, 6};
        for (int i = 0; i < 400; ++i) {
            target.x = std::min(4.0f, target.x + 0.02f);
            ASSERT_TRUE(agent->setDestination(target));
            t.frames(1);
        }
        for (int i = 0; i < 60 * 6 && distance(agent->object().position(), target) > 0.2f; ++i) {
            agent->setDestination(target);
            t.frames(1);
        }
        EXPECT_LT(distance(agent->object().position(), target), 0.2f);
        const engine::AgentSlot* slot = nav.slotOf(*agent);
        ASSERT_TRUE(slot);
        Vec3 planned = slot->plannedTarget;
        const dtCrowdAgent* ag = nav.crowdAgent(*agent);
        ASSERT_EQ(ag != nullptr, avoidance);
        float replanTime = avoidance ? ag->targetReplanTime : 0;
        for (int i = 0; i < 60; ++i) {
            agent->setDestination(target);
            t.frames(1);
        }
        EXPECT_EQ(slot->plannedTarget, planned);
        EXPECT_TRUE(agent->hasPath());
        if (avoidance) {
            EXPECT_EQ(ag->targetState, DT_CROWDAGENT_TARGET_VALID);
            EXPECT_NEAR(ag->targetReplanTime, replanTime + 1.0f, 0.05f);
            EXPECT_NEAR(ag->corridor.getTarget()[0], target.x, 1e-3f);
            EXPECT_NEAR(ag->corridor.getTarget()[2], target.z, 1e-3f);
        } else {
            EXPECT_NEAR(slot->corners.back().x, target.x, 1e-3f);
            EXPECT_NEAR(slot->corners.back().z, target.z, 1e-3f);
        }
    }
}

// A target inside a walled-in yard can only be walked towards: nudging it along must not let
// a plain agent's path end jump into the yard, through its wall.
TEST_F(NavigationTest, ANudgedUnreachableTargetKeepsThePathOutsideTheWall) {
    std::string yard = walledYard();
    load(yard);
    Vec3 target{0, 0, 6};
    for (int i = 0; i < 60 * 8; ++i) {
        target.x = 0.1f * std::sin(static_cast<float>(i) * 0.05f);
        agent->setDestination(target);
        t.frames(1);
        Vec3 at = agent->object().position();
        ASSERT_FALSE(std::fabs(at.x) < 3 && at.z > 3 && at.z < 9)
            << "inside the yard at frame " << i << ": " << at.x << ", " << at.z;
    }
    EXPECT_LT(agent->object().position().z, 3.0f);
}

// A plan that finds no polygon path leaves the agent without one, and says so; a target
// moved a little after it must not be taken for the end of a path. No public call leaves a
// placed agent's point off the mesh, so the test puts it there to make the plan fail.
TEST_F(NavigationTest, AFailedPlanIsReportedForANearbyTargetToo) {
    load(arena(false));
    auto& nav = *t.engine().module<engine::NavigationModule>();
    auto* slot = const_cast<engine::AgentSlot*>(nav.slotOf(*agent));
    ASSERT_TRUE(slot);
    Vec3 standing = slot->position;
    slot->position.y = 50;
    for (Vec3 target : {Vec3{4, 0, 6}, Vec3{4.3f, 0, 6}, Vec3{4.3f, 0, 6}}) {
        EXPECT_FALSE(agent->setDestination(target)) << target.x;
        EXPECT_FALSE(agent->hasPath());
    }
    // Back on the mesh, the same nearby target is planned again.
    slot->position = standing;
    EXPECT_TRUE(agent->setDestination({4.3f, 0, 6}));
    EXPECT_TRUE(agent->hasPath());
}

// Left off the mesh, an enemy would stand for ever and its wave would never clear.
TEST_F(NavigationTest, AnAgentFarOffTheMeshIsPlacedAtTheNearestMeshPointWithOneLine) {
    std::string scene = arena(false);
    scene.replace(scene.find("[0, 0, -6]"), 10, "[0, 0, -15]");  // 5 m past the floor's edge
    load(scene);
    ASSERT_TRUE(agent->onNavMesh());
    Vec3 at = agent->object().position();
    EXPECT_NEAR(at.z, -9.6f, 0.3f);  // the floor's edge less the agent radius
    EXPECT_NEAR(at.x, 0, 0.3f);
    auto lines = t.engine().log().texts();
    auto said = [&](const char* text) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        });
    };
    EXPECT_EQ(said("NavAgent on object 'Walker'"), 1);
    EXPECT_EQ(said("no navigation mesh within 2.00 m; placed at the nearest mesh point"), 1);
    ASSERT_TRUE(agent->setDestination({0, 0, -6}));
    t.seconds(2);
    EXPECT_LT(distance(agent->object().position(), {0, 0, -6}), 0.3f);
}

// A position no search could mend is a fault in the data, not a misplacement: the agent stays
// off the mesh, and one warning names it, where it stands and why.
TEST_F(NavigationTest, AnAgentAtAnAbsurdOrNonFinitePositionIsLeftOffTheMeshWithOneWarning) {
    const std::string walker = R"({"name": "Walker", "position": [0, 0, -6])";
    const struct {
        const char* name;
        std::string walker;  // in place of the arena's
        const char* said;
    } cases[] = {
        {"beyond any reach", R"({"name": "Walker", "position": [3e38, 0, 3e38])",
         "NavAgent on object 'Walker' at [3e+38, 0.00, 3e+38]: farther than 1000.00 m from the "
         "navigation mesh; left off it"},
        {"a kilometre off", R"({"name": "Walker", "position": [0, 0, 1020])",
         "NavAgent on object 'Walker' at [0.00, 0.00, 1020.00]: farther than 1000.00 m from the "
         "navigation mesh; left off it"},
        // A file cannot spell it, but a parent can carry a child past the largest float.
        {"past the largest float",
         R"({"name": "Far", "position": [3e38, 0, 0], "children": [)"
         R"({"name": "Walker", "position": [3e38, 0, 0])",
         "NavAgent on object 'Walker' at [inf, 0.00, 0.00]: not a finite position; left off the "
         "navigation mesh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t.engine().log().clear();
        std::string scene = arena(false);
        scene.replace(scene.find(walker), walker.size(), c.walker);
        if (c.walker.find("children") != std::string::npos)
            scene.insert(scene.rfind("\n  ]}"), "]}");
        load(scene);
        t.frames(2);
        EXPECT_FALSE(agent->onNavMesh());
        EXPECT_FALSE(agent->setDestination({0, 0, 6}));
        auto lines = t.engine().log().texts();
        EXPECT_EQ(std::count_if(
                      lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("Walker") != std::string::npos; }),
                  1);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.said), lines.end())
            << (lines.empty() ? "(no line)" : lines.back());
    }
}

TEST_F(NavigationTest, BadNavigationSectionsAreRefusedWithTheirPlace) {
    struct Case {
        const char* section;
        const char* error;
    } cases[] = {
        {R"({"agentRadius": -1})", "/navigation/agentRadius: expected a positive number"},
        {R"({"agentRadius": "big"})", "/navigation/agentRadius: expected a number"},
        {R"({"agentSize": 1})", "/navigation/agentSize: unknown navigation setting"},
        {R"({"maxSlope": 95})", "/navigation/maxSlope: expected degrees above 0 and below 90"},
        {R"([1, 2])", "/navigation: expected an object"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(t.loadSceneText(
            "Bad", std::string(R"({"navigation": )") + c.section + R"(, "objects": []})", &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
    }
}

// The crowd's avoidance quality is one of three names; anything else refuses the scene.
TEST_F(NavigationTest, AvoidanceQualityTakesOneOfThreeNames) {
    for (const char* quality : {"low", "medium", "high"}) {
        std::string error;
        EXPECT_TRUE(t.loadSceneText("Crowd",
                                    std::string(R"({"navigation": {"avoidanceQuality": ")") +
                                        quality + R"("}, "objects": []})",
                                    &error))
            << quality << ": " << error;
    }
    for (const char* bad : {R"("best")", "3", "null"}) {
        std::string error;
        EXPECT_FALSE(t.loadSceneText(
            "Bad",
            std::string(R"({"navigation": {"avoidanceQuality": )") + bad + R"(}, "objects": []})",
            &error));
        EXPECT_NE(
            error.find("/navigation/avoidanceQuality: expected \"low\", \"medium\" or \"high\""),
            std::string::npos)
            << error;
    }
}

}  // namespace
}  // namespace rs
