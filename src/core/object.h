#pragma once
// Scene objects and components: the things scene data describes and game code is made of.
// An object has a name, a tag, a layer, an own active flag, a transform and components.
// A component is driven by the engine through its hooks (see docs/ARCHITECTURE.md for the
// frame anatomy): creation, start, enable, disable and destroy hooks, frame, late frame and
// physics ticks, physics events and the GUI pass. Inactive objects and disabled components
// get no ticks; deactivating an object ends the timed routines of its components.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "core/ref.h"
#include "core/routine.h"

namespace rs {

class Object;
class Collider;
struct Collision;
struct ComponentType;
namespace engine {
class World;
}

class Component : public Tracked {
public:
    ~Component() override = default;

    Object& object() const { return *object_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in the tree: the component is ticked.
    bool isActiveAndEnabled() const;

    template <class T>
    T* component() const;

    // Runs the routine at once up to its first wait; it belongs to this component from then on.
    void startRoutine(Routine routine);
    void stopRoutines();

    // Hooks, called by the engine only.
    virtual void onCreated() {}
    virtual void onStarted() {}
    virtual void onEnabled() {}
    virtual void onDisabled() {}
    virtual void onDestroyed() {}
    virtual void frameTick() {}
    virtual void lateFrameTick() {}
    virtual void physicsTick() {}
    virtual void onTriggerEntered(Collider& /*other*/) {}
    virtual void onTriggerExited(Collider& /*other*/) {}
    virtual void onCollisionEntered(const Collision& /*collision*/) {}
    virtual void onParticleHit(Object& /*particleSystemObject*/) {}
    // A particle of the system on this object hit another object (after that object's event).
    virtual void onOwnParticleHit(Object& /*hitObject*/) {}
    virtual void guiPass() {}

private:
    friend class Object;
    friend class engine::World;
    Object* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;  // enabled and active in tree, as the engine last saw it
    bool created_ = false;
    bool started_ = false;
    bool ticking_ = false;  // live and started: the one flag the tick passes test
    bool destroyed_ = false;
    bool startQueued_ = false;
};

class Object final : public Tracked {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    // Activity: the own flag, and whether this object and all its ancestors are active.
    bool isActive() const { return active_; }
    bool isActiveInTree() const { return activeInTree_; }
    void setActive(bool active);

    // Transform. Local values are relative to the parent; world values to the scene.
    Vec3 localPosition() const { return local_.position; }
    void setLocalPosition(Vec3 p) { moveTo(p, local_.rotation); }
    Quat localRotation() const { return local_.rotation; }
    void setLocalRotation(Quat q) { moveTo(local_.position, q.normalized()); }
    Vec3 localScale() const { return local_.scale; }
    void setLocalScale(Vec3 s) {
        bool same = s == local_.scale;
        local_.scale = s;
        if (!same) touchTransform();
    }
    // Starts fetching the local transform (one cache line, with the parent) ahead of a write,
    // for a pass that moves many objects scattered in memory (an animator's parts): without
    // it, every object such a pass moves waits for memory in turn.
    void prefetchTransform() const { __builtin_prefetch(&local_.position, 1); }
    // The three local values at once, for a pass that poses many objects every frame: one
    // comparison and at most one new stamp instead of three. The rotation is stored as given
    // and must be of unit length (an animator's are products of unit quaternions). The values
    // are compared bit for bit, without a branch per number: a -0 where a 0 stood costs only a
    // new stamp.
    void setLocalTransform(Vec3 position, Quat rotation, Vec3 scale) {
        LocalPose next{position, rotation, scale};
        bool changed = bitsApart(next, local_);
        local_ = next;
        if (changed) touchTransform();
    }
    // Moves whenever this object's own transform or parent changes (not its ancestors'): a
    // pass that wrote the transform can tell whether anything else has written it since.
    std::uint64_t ownTransformStamp() const { return transformStamp_; }
    // The stamp last given to any object: one taken later by an object is larger.
    static std::uint64_t latestTransformStamp() { return transformClock_; }
    Vec3 worldScale() const;  // the local scales of this object and its ancestors multiplied
    // Differs from any earlier value once this object's or an ancestor's transform or parent
    // has changed, so that a layer mirroring world poses redoes only what moved.
    std::uint64_t transformVersion() const;

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }

    // Hierarchy.
    Object* parent() const { return parent_; }
    // keepWorld keeps the world placement; otherwise the local values are kept.
    void setParent(Object* parent, bool keepWorld = true);
    const std::vector<Object*>& children() const { return children_; }
    Object& root();
    Object* child(std::string_view name) const;  // a direct child by name
    Object* find(std::string_view path) const;   // a descendant by "child/grandchild" names

    // Components.
    template <class T>
    T* component() const;
    template <class T>
    std::vector<T*> components() const;
    // This object and its descendants, depth first; inactive ones only when asked.
    template <class T>
    T* componentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> componentsInChildren(bool includeInactive = false) const;
    // This object's, or else the nearest ancestor's: what a child collider belongs to.
    template <class T>
    T* componentInParent() const;
    const std::vector<std::unique_ptr<Component>>& allComponents() const { return components_; }

    Component& addComponent(std::unique_ptr<Component> component) {
        Component& c = *component;
        attach(std::move(component));
        return c;
    }
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& c = *owned;
        attach(std::move(owned));
        return c;
    }

    // Calls the operation registered under this name on every component of this object that
    // has one (animation events and UI listeners). Returns how many were called.
    int callOperation(std::string_view operation);

    // The engine's own scene identifier (0 for templates and objects not yet placed).
    int sceneId() const { return sceneId_; }

private:
    friend class Component;
    friend class engine::World;
    void attach(std::unique_ptr<Component> component);
    void collect(std::vector<Component*>& out, bool includeInactive) const;
    // Stored whatever it is (a -0 stays as given); the version moves only for a new value.
    void moveTo(Vec3 local, Quat localRotation) {
        bool same = local == local_.position && localRotation == local_.rotation;
        local_.position = local;
        local_.rotation = localRotation;
        if (!same) touchTransform();
    }
    // The local values as one block, so that a pose can be compared in a few words.
    struct LocalPose {
        Vec3 position;
        Quat rotation;
        Vec3 scale = Vec3::one();
    };
    static_assert(sizeof(LocalPose) == 40);
    static bool bitsApart(const LocalPose& a, const LocalPose& b) {
        std::uint64_t x[5], y[5];
        std::memcpy(x, &a, sizeof x);
        std::memcpy(y, &b, sizeof y);
        return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3]) | (x[4] ^ y[4])) != 0;
    }
    // One clock for all objects: a change stamps the object with a value no object had, and
    // the largest stamp up the parent chain is the transform's version. Objects are moved on
    // the game's thread only.
    void touchTransform() { transformStamp_ = ++transformClock_; }
    static inline std::uint64_t transformClock_ = 0;

    // The transform and the parent share one cache line: passes that move or read thousands
    // of scattered objects a frame (animators, agents, colliders) touch one line per object.
    alignas(64) LocalPose local_;
    std::uint64_t transformStamp_ = ++transformClock_;
    Object* parent_ = nullptr;
    bool active_ = true;
    bool activeInTree_ = false;
    bool destroyed_ = false;
    bool isTemplate_ = false;
    int sceneId_ = 0;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::component() const {
    return object_->component<T>();
}

template <class T>
T* Object::component() const {
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::components() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* Object::componentInChildren(bool includeInactive) const {
    std::vector<Component*> all;
    collect(all, includeInactive);
    for (Component* c : all)
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::componentsInChildren(bool includeInactive) const {
    std::vector<Component*> all;
    collect(all, includeInactive);
    std::vector<T*> out;
    for (Component* c : all)
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

template <class T>
T* Object::componentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
        if (T* t = o->component<T>()) return t;
    return nullptr;
}

// A stored scene object that can be copied into the scene (see scene.h: spawn).
struct Template {
    Ref<Object> object;
    std::string path;  // the resource path it was loaded from, for reports
    explicit operator bool() const { return static_cast<bool>(object); }
};

}  // namespace rs
