#pragma once
// Scene objects and components: the things scene data describes and game code is made of.
// An object has a name, a tag, a layer, an own active flag, a transform and components.
// A component is driven by the engine through its hooks (see docs/ARCHITECTURE.md for the
// frame anatomy): creation, start, enable, disable and destroy hooks, frame, late frame and
// physics ticks, physics events and the GUI pass. Inactive objects and disabled components
// get no ticks; deactivating an object ends the timed routines of its components.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "core/math.h"
#include "core/ref.h"
#include "core/routine.h"
#include "core/tags.h"

namespace rs {

class Object;
class Collider;
struct Collision;
struct ComponentType;
namespace engine {
class World;
class TransformStore;
}  // namespace engine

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
    Object() = default;
    ~Object() override;

    std::string name;
    std::string tag = tags::Untagged;
    int layer = 0;

    // Activity: the own flag, and whether this object and all its ancestors are active.
    bool isActive() const { return active_; }
    bool isActiveInTree() const { return activeInTree_; }
    void setActive(bool active);

    // Transform. Local values are relative to the parent; world values to the scene.
    Vec3 localPosition() const;
    void setLocalPosition(Vec3 p);
    Quat localRotation() const;
    void setLocalRotation(Quat q);
    Vec3 localScale() const;
    void setLocalScale(Vec3 s);
    Vec3 worldScale() const;  // the local scales of this object and its ancestors multiplied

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
    // Stored whatever it is (a -0 stays as given).
    void moveTo(Vec3 local, Quat localRotation);

    // The transform lives in the world's store (engine/world/Transforms.h), at this index.
    engine::TransformStore* transforms_ = nullptr;
    std::uint32_t transform_ = 0;
    Object* parent_ = nullptr;
    bool active_ = true;
    bool activeInTree_ = false;
    bool destroyed_ = false;
    bool isTemplate_ = false;
    int sceneId_ = 0;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

namespace detail {

// Whether a component is a T depends on its dynamic type alone, and the searches above ask
// it of every component of every object they pass: each T remembers the types it has turned
// away, in a small table indexed by the type's identity, and asks the language (dynamic_cast,
// which compares type names up the chain) only of a type it has not met, or met and accepted.
// A type that loses its place to another is asked again: the table only saves work.
template <class T>
T* castTo(Component* c) {
    static const std::type_info* refused[64] = {};
    const std::type_info* type = &typeid(*c);
    std::size_t at = (reinterpret_cast<std::uintptr_t>(type) >> 4) & 63;
    if (refused[at] == type) return nullptr;
    T* t = dynamic_cast<T*>(c);
    if (!t) refused[at] = type;
    return t;
}

}  // namespace detail

template <class T>
T* Component::component() const {
    return object_->component<T>();
}

template <class T>
T* Object::component() const {
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = detail::castTo<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::components() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = detail::castTo<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* Object::componentInChildren(bool includeInactive) const {
    std::vector<Component*> all;
    collect(all, includeInactive);
    for (Component* c : all)
        if (auto* t = detail::castTo<T>(c)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::componentsInChildren(bool includeInactive) const {
    std::vector<Component*> all;
    collect(all, includeInactive);
    std::vector<T*> out;
    for (Component* c : all)
        if (auto* t = detail::castTo<T>(c)) out.push_back(t);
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
