#pragma once
// Where a piece of scene data lives, for the one line that reports a fault in it:
// "assets/scenes/FreeRoam.json: Player/Main Camera/HandsGun".
#include <string>

#include "core/object.h"
#include "core/scene.h"

namespace rs {

inline std::string objectPath(const Object& o) {
    return o.parent() ? objectPath(*o.parent()) + "/" + o.name : o.name;
}

inline std::string scenePlace(const Object& o) {
    auto scenesNow = scenes::loaded();
    std::string file =
        scenesNow.empty() ? "(no scene)" : "assets/scenes/" + scenesNow.back().name + ".json";
    return file + ": " + objectPath(o);
}

}  // namespace rs
