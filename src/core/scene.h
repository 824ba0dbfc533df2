#pragma once
// The scene graph seen from game code: copying templates into the scene, destroying objects
// and components, finding them, and managing scenes.
//
// Destroying "now" takes effect at once, except from a trigger or collision event: then it
// takes effect once the physics step's events have reached both parties of every contact, and
// the target hears none of them meanwhile. Plain destroy takes effect at the end of the frame
// (the target keeps working until then); destroyAfter waits that many seconds of scaled game
// time. Whatever is destroyed reads as empty through every Ref from then on.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/object.h"

namespace rs {

// A copy of the template, named after it plus " (copy)", placed in the newest loaded scene.
// Without a placement the copy keeps the template's own; with a parent its local placement
// is the template's.
Object& spawn(const Template& original);
Object& spawn(const Template& original, Object* parent);
Object& spawn(const Template& original, Vec3 position, Quat rotation, Object* parent = nullptr);
Object& createObject(std::string_view name, Object* parent = nullptr);

void destroy(Object& object);
void destroy(Component& component);
void destroyNow(Object& object);
void destroyNow(Component& component);
void destroyAfter(Object& object, float seconds);
void destroyAfter(Component& component, float seconds);

// Runs the start hooks still pending in this object's tree now (live components only), not
// at the next start pass: for an activation whose start must be seen in the same frame.
void startNow(Object& object);

// The root of this object's tree survives every later scene load.
void keepAcrossLoads(Object& object);

// Every object of the loaded scenes (kept objects included), in creation order.
const std::vector<Object*>& sceneObjects();

// Active objects only, as game code expects of a search.
Object* findObject(std::string_view name);
Object* findWithTag(std::string_view tag);
std::vector<Object*> findAllWithTag(std::string_view tag);

template <class T>
T* findComponent(bool includeInactive = false) {
    for (Object* o : sceneObjects())
        if (includeInactive || o->isActiveInTree())
            if (T* c = o->component<T>()) return c;
    return nullptr;
}

template <class T>
std::vector<T*> findComponents(bool includeInactive = false) {
    std::vector<T*> out;
    for (Object* o : sceneObjects())
        if (includeInactive || o->isActiveInTree())
            for (T* c : o->components<T>()) out.push_back(c);
    return out;
}

namespace scenes {

struct SceneInfo {
    std::string name;
    int buildIndex = -1;  // -1 when the scene is not in the build list
};

struct LoadProgress {
    float progress = 0;  // 0 to 1
    bool done = false;
    bool failed = false;
};

// Replaces every loaded scene at the end of the frame.
void load(std::string_view name);
void load(int buildIndex);
// Adds the scene to the loaded ones; it joins one or more frames later.
std::shared_ptr<const LoadProgress> loadInBackground(std::string_view name);
// Unloads one loaded scene of that name (the oldest); takes effect at the end of the frame.
void unload(std::string_view name);
std::vector<SceneInfo> loaded();
const std::vector<std::string>& buildList();
void quit();

}  // namespace scenes

}  // namespace rs
