/*
 * Finds the spawn points of a level that the navigation mesh does not reach and words one line for
 * each. The start hook logs those lines as errors; building the list changes nothing in the level.
 */
#include "run/Level.h"

#include <cstdio>

#include "core/log.h"
#include "core/navigation.h"

namespace rs {

namespace {

std::string describe(Vec3 v) {
    char text[96];
    std::snprintf(text, sizeof text, "[%g, %g, %g]", static_cast<double>(v.x),
                  static_cast<double>(v.y), static_cast<double>(v.z));
    return text;
}

}  // namespace

void Level::onStarted() {
    // Without this return, a scene with no baked mesh would log each assigned spawn point as an
    // error.
    if (!navigation::ready()) return;
    for (const std::string& line : unreachableSpawnPoints()) logError(line);
}

std::vector<std::string> Level::unreachableSpawnPoints() const {
    std::vector<std::string> out;
    bool mesh = navigation::ready();
    char reach[32];
    std::snprintf(reach, sizeof reach, "%g", static_cast<double>(kSpawnReach));
    for (const Ref<Object>& point : transformCreateEnemy) {
        const Object* p = point.get();
        // Empty references are passed over silently. Testing mesh first means no query runs
        // without a mesh, and the point is then reported.
        if (!p || (mesh && navigation::nearestPoint(p->position(), kSpawnReach))) continue;
        out.push_back(scenePlace(object()) + ": Level: spawn point '" + objectPath(*p) + "' at " +
                      describe(p->position()) +
                      (mesh ? std::string(" is farther than ") + reach +
                                  " m from the navigation mesh; enemies spawned there cannot walk"
                            : std::string(": no navigation mesh is baked")));
    }
    return out;
}

}  // namespace rs
