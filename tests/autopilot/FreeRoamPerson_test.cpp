// The free-roam autopilot played as a person (a reaction time above 0) on the small map with
// the real player: it knows only what the screen, the minimap and the hurt marker show, so an
// enemy behind it is left alone until one of them shows it, and then only a reaction time later;
// one that only the minimap shows is turned to only while nothing on the screen is a threat.
#include <gtest/gtest.h>

#include "autopilot/RoamArena.h"
#include "character/Health.h"
#include "core/scene.h"

namespace rs {
namespace {

using test::dummy;
using test::RoamArena;
using test::RoamArenaOptions;

Vec3 chest(const char* name) {
    return findObject(name)->position() + Vec3{0, 1, 0};
}

TEST(FreeRoamPerson, TurnsToAnEnemyBehindOnlyOnceTheScreenMinimapOrABlowShowsIt) {
    constexpr double kStrikeAt = 0.5;
    struct Case {
        const char* what;
        float reaction;
        float minimapReach;
        bool strikes;
        bool ahead;  // an enemy on the screen too
        bool turns;
    } cases[] = {
        {"a person, the enemy behind off the minimap", 0.25f, 2, false, true, false},
        {"a person, the enemy behind on the minimap, one ahead on the screen", 0.25f, 45, false,
         true, false},
        {"a person, only the enemy behind, on the minimap", 0.25f, 45, false, false, true},
        {"a person, struck from behind", 0.25f, 2, true, true, true},
        {"a slower person, struck from behind", 0.5f, 2, true, true, true},
        {"perfect play knows every enemy", 0, 2, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoamArena a;
        RoamArenaOptions o;
        // Ahead it stands 10 m off and takes any amount of fire; behind, 3 m off, it is nearer.
        o.objects = (c.ahead ? dummy("ahead", {0, 0, -10}, 1000000) : "") +
                    dummy("behind", {0, 0, -23}, 1000000);
        FreeRoamAutopilotSettings s;
        s.reactionSeconds = c.reaction;
        s.minimapReach = c.minimapReach;
        ASSERT_TRUE(a.load(o, s));
        bool turnedEarly = false;
        // Long enough for a glance at the minimap (at most 2 s apart), the reaction and the turn.
        for (int i = 0; i < 6 * 60; ++i) {
            double t = i / 60.0;
            if (c.strikes && i == static_cast<int>(kStrikeAt * 60))
                a.player->component<Health>()->SetDamageFrom(1, findObject("behind")->position());
            bool beforeKnown = c.reaction > 0 && (!c.turns || t < kStrikeAt + c.reaction * 0.8);
            if (beforeKnown && c.minimapReach < 3 && a.offAim(chest("behind")) < 90)
                turnedEarly = true;
            a.play(1.0 / 60);
        }
        EXPECT_FALSE(turnedEarly);
        if (c.turns)
            EXPECT_LT(a.offAim(chest("behind")), 15);
        else
            EXPECT_GT(a.offAim(chest("behind")), 90);
    }
}

}  // namespace
}  // namespace rs
