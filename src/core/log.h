#pragma once
// The developer log: one plain line per message, exactly as the game writes it. Players never
// see it. Tests and --report read the captured lines back.
#include <string>
#include <string_view>

#include "core/object.h"
#include "core/scene.h"

namespace rs {

void logLine(std::string_view line);
void logWarning(std::string_view line);
void logError(std::string_view line);

// An object's names from its root down: "Player/Main Camera/HandsGun".
inline std::string objectPath(const Object& o) {
    return o.parent() ? objectPath(*o.parent()) + "/" + o.name : o.name;
}

// Where a piece of scene data lives, for the one line that reports a fault in it, as the scene
// loader names a file and a JSON pointer: "assets/scenes/FreeRoam.json: Player/Main
// Camera/HandsGun". Game code writes "<place>: <Component>[/<field>]: <what>".
inline std::string scenePlace(const Object& o) {
    auto scenesNow = scenes::loaded();
    std::string file =
        scenesNow.empty() ? "(no scene)" : "assets/scenes/" + scenesNow.back().name + ".json";
    return file + ": " + objectPath(o);
}

}  // namespace rs
