// Which of the free-roam map's weapons the autopilot draws for a fight: by the target's
// distance and whether a group stands round it, skipping a dry gun, keeping the one in hand a
// little past the edge of its range.
#include <gtest/gtest.h>

#include "autopilot/FreeRoamAutopilot.h"

namespace rs {
namespace {

const char* const kCarried[] = {"HandsGun",        "HandsShootgun",   "HandsTommyGun",
                                "HandsFNScar",     "HandsGrenadeGun", "HandsGrenade",
                                "HandsSniperRifle"};

FreeRoamSeen carrying(const char* inHand, const char* dry) {
    FreeRoamSeen seen;
    for (const char* name : kCarried) {
        WeaponSeen w{name, "1", 5, 2, std::string(name) == "HandsGun"};
        if (std::string(dry).find(name) != std::string::npos) w.bullets = w.magazines = 0;
        if (std::string(name) == inHand) seen.inHand = static_cast<int>(seen.weapons.size());
        seen.weapons.push_back(w);
    }
    return seen;
}

TEST(FreeRoamWeapons, DrawsTheWeaponThatSuitsTheRangeAndTheGroup) {
    struct Case {
        float distance;
        int group;  // enemies round the target, itself included
        const char* inHand;
        const char* dry;
        const char* drawn;
    } cases[] = {
        {3, 1, "HandsGun", "", "HandsShootgun"},
        {3, 1, "HandsGun", "HandsShootgun", "HandsTommyGun"},
        {12, 1, "HandsGun", "", "HandsTommyGun"},
        {12, 1, "HandsGun", "HandsTommyGun", "HandsFNScar"},
        {30, 1, "HandsGun", "", "HandsSniperRifle"},
        {30, 1, "HandsGun", "HandsSniperRifle", "HandsFNScar"},
        {50, 1, "HandsGun", "HandsSniperRifle", "HandsGun"},
        {15, 3, "HandsGun", "", "HandsGrenadeGun"},
        {15, 2, "HandsGun", "", "HandsTommyGun"},
        {5, 3, "HandsGun", "", "HandsShootgun"},        // too close for the launcher's blast
        {8, 1, "HandsShootgun", "", "HandsShootgun"},   // just past its edge: kept
        {10, 1, "HandsShootgun", "", "HandsTommyGun"},  // well past: changed
        {20, 1, "HandsSniperRifle", "", "HandsSniperRifle"},
        {3, 1, "HandsGun", "HandsShootgun HandsTommyGun", "HandsGun"},
    };
    FreeRoamAutopilotSettings s;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + " m, group " + std::to_string(c.group) +
                     ", in hand " + c.inHand + ", dry " + c.dry);
        FreeRoamSeen seen = carrying(c.inHand, c.dry);
        int i = FreeRoamAutopilot::suitedWeapon(seen, s.weaponRanges, s.weaponSlack, c.distance,
                                                c.group, s.groupSize);
        ASSERT_GE(i, 0);
        EXPECT_EQ(seen.weapons[static_cast<std::size_t>(i)].name, c.drawn);
    }
}

}  // namespace
}  // namespace rs
