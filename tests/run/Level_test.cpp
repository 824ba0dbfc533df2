// A level's spawn points against the navigation mesh: one the mesh does not reach is a
// scene-data error naming the point, logged once when the level starts.
#include "run/Level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/scene.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// A 20 x 20 floor round the origin (the mesh stops short of its edges by the agent radius).
std::string levelScene(bool navigation, const std::string& pointZ) {
    // Without the navigation section the braces still close round the objects alone. The floor's
    // box is centred at y = -0.5 and 1 high, so its top is y = 0, the height of both spawn points;
    // pointZ is pasted in as a bare JSON number.
    return std::string(R"({)") + (navigation ? R"("navigation": {"agentRadius": 0.4},)" : "") +
           R"( "objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider",
     "size": [20, 1, 20], "navArea": "Walkable"}]},
  {"name": "Levels", "children": [
    {"name": "Level1", "components": [{"type": "Level", "transformPlayGame": "Levels/Level1/Stop",
       "transformCreateEnemy": ["Levels/Level1/Near", "Levels/Level1/Far"], "numEnemy": 2}],
     "children": [{"name": "Stop", "position": [0, 1, 0]},
                  {"name": "Near", "position": [2, 0, 9]},
                  {"name": "Far", "position": [0, 0, )" +
           pointZ + R"(]}]}]}]})";
}

// Counts log lines, not occurrences: a line holding the text twice adds one.
int linesWith(test::TestEngine& t, const std::string& text) {
    auto lines = t.engine().log().texts();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

TEST(Level, SpawnPointsBeyondTheReachOfTheMeshAreNamedOnceWhenTheLevelStarts) {
    // The floor ends at z = 10 and the mesh near 9.6, so 10.2 lies about 0.6 off the mesh and
    // still passes, while 12 is about 2.4 off and is reported.
    struct Case {
        const char* name;
        const char* farZ;
        bool reported;
    } cases[] = {
        {"on the mesh", "5", false},
        {"just past the mesh's edge, within reach", "10.2", false},
        {"past the floor's end", "12", true},
        {"far off", "108", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case keeps one case's log lines out of the next one's counts.
        test::TestEngine t;
        ASSERT_TRUE(t.loadSceneText("Street", levelScene(true, c.farZ)));
        Level* level = findObject("Levels")->find("Level1")->component<Level>();
        // Asked before any frame has run, so the single line expected below also shows that this
        // query adds none of its own. The size assertion guards the later unreachable[0].
        auto unreachable = level->unreachableSpawnPoints();
        ASSERT_EQ(unreachable.size(), c.reported ? 1u : 0u);
        t.frames(2);
        EXPECT_EQ(linesWith(t, "spawn point 'Levels/Level1/Far'"), c.reported ? 1 : 0);
        EXPECT_EQ(linesWith(t, "'Levels/Level1/Near'"), 0);
        if (c.reported) {
            // rfind from position 0 matches only at the start, which leaves the coordinates after
            // "at" unchecked.
            EXPECT_EQ(unreachable[0].rfind("assets/scenes/Street.json: Levels/Level1: Level: "
                                           "spawn point 'Levels/Level1/Far' at ",
                                           0),
                      0u)
                << unreachable[0];
        }
    }
}

TEST(Level, WithoutAMeshEverySpawnPointIsUnreachableButTheStartHookSaysNothing) {
    test::TestEngine t;
    // Far at z = 5 is over the floor, so only the absent mesh can make it unreachable.
    ASSERT_TRUE(t.loadSceneText("Street", levelScene(false, "5")));
    Level* level = findObject("Levels")->find("Level1")->component<Level>();
    EXPECT_EQ(level->unreachableSpawnPoints().size(), 2u);
    t.frames(2);
    EXPECT_EQ(linesWith(t, "spawn point"), 0);
}

}  // namespace
}  // namespace rs
