// The free-roam autopilot on the game's own map: it walks, stays on the map and on its floor,
// and a run cut off by its limit says so; through the game binary, --autoplay on "FreeRoam"
// picks it, and the same seed prints the same line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>

#include "autopilot/FreeRoamAutopilot.h"
#include "autopilot/FreeRoamSight.h"
#include "core/scene.h"
#include "engine/world/SceneSwitcher.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

constexpr float kMapHalfSize = 60;  // the inside faces of the outer walls

struct Autoplay {
    int status = -1;
    std::string line;  // the summary line without its wall seconds
};

Autoplay autoplay(const std::string& args) {
    test::TempDir dir;
    std::string cmd = std::string(RS_APP_BINARY) +
                      " --headless --autoplay --scene FreeRoam --prefs " +
                      (dir.path() / "p.db").string() + " " + args + " 2>/dev/null";
    Autoplay r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[1024];
    int summaries = 0;
    while (p && fgets(buf, sizeof buf, p)) {
        std::string s = buf;
        if (s.rfind("autoplay: ", 0) != 0) continue;
        ++summaries;
        r.line = std::regex_replace(s, std::regex(", wall [0-9.]+ s"), "");
    }
    r.status = p ? pclose(p) : -1;
    EXPECT_EQ(summaries, 1) << cmd;
    return r;
}

TEST(FreeRoamAutoplay, WalksTheMapWithoutLeavingItOrFallingThroughItsFloor) {
    for (uint64_t seed : {1, 2}) {
        SCOPED_TRACE(seed);
        test::TestEngine t(test::TestEngineOptions{seed, {}, true});
        std::string error;
        ASSERT_TRUE(t.engine().scenes().loadNow("FreeRoam", error)) << error;
        std::ostringstream out;
        FreeRoamAutopilot pilot(freeRoamSight(), out);
        Object* player = findWithTag("Player");
        ASSERT_TRUE(player);
        Ref<Object> body(player->root());
        Vec3 last = body->position();
        float walked = 0;
        for (int i = 0; i < 40 * 60 && !pilot.finished(); ++i) {
            t.frames(1);
            pilot.afterFrame();
            ASSERT_TRUE(body);
            Vec3 p = body->position();
            ASSERT_LT(std::abs(p.x), kMapHalfSize) << "frame " << i;
            ASSERT_LT(std::abs(p.z), kMapHalfSize) << "frame " << i;
            ASSERT_GT(p.y, 0.5f) << "frame " << i;  // the body's middle, a metre above the ground
            walked += std::hypot(p.x - last.x, p.z - last.z);
            last = p;
        }
        EXPECT_GT(walked, 60);
        if (!pilot.finished()) {
            pilot.stopAtTimeLimit();
            EXPECT_TRUE(
                std::regex_match(out.str(), std::regex("autoplay: kills [0-9]+ of [0-9]+, health "
                                                       "-?[0-9]+, shots [0-9]+, pickups [0-9]+, "
                                                       "simulated 40\\.0 s, wall [0-9.]+ s, "
                                                       "stopped at the time limit\n")))
                << out.str();
        }
    }
}

TEST(FreeRoamAutoplay, TheBinaryPicksItForFreeRoamAndTheSameSeedPrintsTheSameLine) {
    Autoplay a = autoplay("--seed 3 --seconds 12");
    Autoplay b = autoplay("--seed 3 --seconds 12");
    EXPECT_EQ(a.line, b.line);
    EXPECT_TRUE(std::regex_match(
        a.line, std::regex("autoplay: kills [0-9]+ of [0-9]+, health -?[0-9]+, shots [0-9]+, "
                           "pickups [0-9]+, simulated [0-9]+\\.[0-9] s(, stopped at the time "
                           "limit)?\n")))
        << a.line;
    bool cutOff = a.line.find("stopped at the time limit") != std::string::npos;
    EXPECT_EQ(a.status != 0, cutOff) << a.line;
}

}  // namespace
}  // namespace rs
