#pragma once
// The world owns every scene object and runs the lifecycle of their components: creation,
// enable and disable as activity changes, the start queue, the tick lists, destruction (at
// once, at the end of the frame, or after a delay) and the scenes objects belong to.
//
// Destroying is logical at once: hooks run, handles read as empty, the target leaves every
// list. The memory lives until the end of the frame, so a component may destroy its own
// object from inside one of its hooks or routines. While destroys are held (a physics step's
// events, so that both parties of a contact hear of it), destroying at once only dooms the
// target: it is destroyed when the hold ends, and the holder sends a doomed component nothing.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/object.h"
#include "core/scene.h"
#include "engine/Clock.h"
#include "engine/world/Routines.h"
#include "engine/world/Transforms.h"

namespace rs::engine {

struct SceneRecord {
    int id = 0;
    std::string name;
    int buildIndex = -1;
};

class World {
public:
    static constexpr int kKeptSceneId = 1;  // objects kept across scene loads

    World(Clock& clock, Routines& routines);
    ~World();
    // Frees everything without running hooks (engine shutdown).
    void clearAll();

    // Construction of an object tree that is not yet in any scene (scene loading, spawning).
    // No hook runs until place().
    Object& createLoose(std::string_view name, Object* parent = nullptr);
    // Puts a loose tree into a scene: creation hooks for all its components, then enable
    // hooks for those that are live.
    void place(Object& root, int sceneId) { place(std::vector<Object*>{&root}, sceneId); }
    void place(const std::vector<Object*>& roots, int sceneId);
    // Marks a loose tree as a template: it never ticks and no hook ever runs on it.
    void makeTemplate(Object& root);
    // Frees a loose tree or a template that was never placed.
    void discardLoose(Object& root);

    Object& createObject(std::string_view name, Object* parent);
    struct Placement {
        Vec3 position;
        Quat rotation;
    };
    // With a placement the copy stands there in the world; without, it keeps the original's
    // own (local, under a parent).
    Object& spawn(const Object& original, Object* parent, const Placement* at = nullptr);
    // Copy of a tree: components through their registered fields; references into the tree
    // point into the copy. The copy is loose, under `parent` when one is given.
    Object& cloneLoose(const Object& original, Object* parent = nullptr);

    void destroyNow(Object& object);
    void destroyNow(Component& component);
    void destroyAtEndOfFrame(Tracked& target);
    // Holds may nest; the last release destroys the doomed targets in the order they were asked.
    void holdDestroys() { ++destroyHolds_; }
    void releaseDestroys();
    // Asked to be destroyed, or on an object that was, while destroys are held.
    bool doomed(const Component& component) const;
    void destroyAfter(Tracked& target, float seconds);

    void keepAcrossLoads(Object& object);

    // Scenes.
    int addScene(std::string name, int buildIndex);
    void removeScene(int sceneId);  // destroys its objects now
    const std::vector<SceneRecord>& scenes() const { return scenes_; }
    int newestSceneId();  // makes an unnamed scene when none is loaded
    const std::vector<Object*>& objects() const { return objects_; }

    // Loop phases.
    void startPass();
    // The start hooks still pending in this object's tree, at once instead of at the next
    // start pass.
    void startNow(Object& root);
    void frameTicks();
    void lateFrameTicks();
    void physicsTicks();
    void guiPass();
    // The component whose GUI pass runs now, if any: what it draws takes its object's place
    // among the UI.
    const Component* inGuiPass() const { return inGuiPass_; }
    void endOfFrame();  // due destroys, then the memory of everything destroyed this frame

    // The engine's passes read and write transforms by index, without a call per value.
    TransformStore& transforms() { return transforms_; }
    static std::uint32_t transformOf(const Object& o) { return o.transform_; }

    // Called by Object and Component.
    void attached(Component& component);
    void activityChanged(Object& object);
    void enabledChanged(Component& component);

private:
    void refreshLive(Component& c);
    void setTreeActivity(Object& o, bool parentActiveInTree);
    void retireTree(Object& o);
    void collectTree(Object& o, std::vector<Object*>& out);
    void runDueDestroys();
    void destroyTarget(Tracked& target);
    bool deferred(Tracked& target);
    template <class Hook>
    void tick(std::vector<Component*>& list, Hook hook);
    void enlist(Component& c);

    Clock& clock_;
    Routines& routines_;
    // Before the objects, so that it outlives every object that returns its index.
    TransformStore transforms_;
    std::unordered_map<const Object*, std::unique_ptr<Object>> owned_;
    std::vector<Object*> objects_;  // placed, not destroyed, in creation order
    // One list per tick, of the components whose type has that tick; destroyed ones are
    // skipped and compacted away at the end of the frame.
    std::vector<Component*> frameList_, lateList_, physicsList_, guiList_;
    std::vector<Component*>* walking_ = nullptr;  // the list a tick pass is walking
    std::vector<Component*> joinAfterPass_;       // enlisted in it meanwhile
    const Component* inGuiPass_ = nullptr;
    std::vector<Component*> startQueue_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<Ref<Tracked>> endOfFrameDestroys_;
    int destroyHolds_ = 0;
    std::vector<Ref<Tracked>> doomed_;
    struct Delayed {
        double at;
        Ref<Tracked> target;
    };
    std::vector<Delayed> delayedDestroys_;
    std::vector<SceneRecord> scenes_;
    int nextSceneId_ = 2;
    bool tickListsDirty_ = false;
    // Placed objects that lost a component on its own this frame: only their component lists
    // need trimming, not every object's.
    std::vector<Ref<Object>> trimComponents_;
};

}  // namespace rs::engine
