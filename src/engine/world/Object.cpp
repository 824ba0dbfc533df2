/*
 * Gives scene objects and their components their behaviour: switching on and off, placement, the
 * parent tree, lookup by name and calling operations by name. An object holds no pose itself; it
 * keeps a slot in a shared transform store, and the placement methods read or write that slot,
 * with position and rotation writes meeting in moveTo. Changes of activity, enabling, parent or
 * attachment are passed on to the engine's world, so those calls need a current Engine, except
 * where the code tests for one.
 */
#include <algorithm>
#include <cassert>

#include "core/components.h"
#include "core/log.h"
#include "engine/Engine.h"
#include "engine/world/Transforms.h"

namespace rs {

namespace detail {
// Reuses the slot released last, with the generation release() left in it; a new slot starts at
// generation 1.
uint32_t LifeTable::acquire() {
    if (!freeSlots.empty()) {
        uint32_t s = freeSlots.back();
        freeSlots.pop_back();
        return s;
    }
    generations.push_back(1);
    return static_cast<uint32_t>(generations.size() - 1);
}

void LifeTable::release(uint32_t slot) {
    // Raised before the slot is offered again, so its next holder meets a different number: a slot
    // first used at 1 is reused at 2.
    ++generations[slot];
    freeSlots.push_back(slot);
}

}  // namespace detail

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // A component not yet attached only stores the flag; attach() tells the world about it later.
    if (object_) engine::Engine::current().world().enabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return !destroyed_ && enabled_ && object_ && object_->isActiveInTree();
}

void Component::startRoutine(Routine routine) {
    // The component's own enabled flag is not tested, so a disabled component on an active object
    // can still start a routine.
    if (destroyed_ || !object_ || !object_->isActiveInTree()) {
        logWarning("a timed routine was not started: object '" + (object_ ? object_->name : "") +
                   "' is inactive");
        return;
    }
    engine::Engine::current().routines().start(*this, std::move(routine));
}

void Component::stopRoutines() {
    engine::Engine::current().routines().stopFor(*this);
}

void Object::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    engine::Engine::current().world().activityChanged(*this);
}

Object::~Object() {
    if (transforms_) transforms_->release(transform_);
}

Vec3 Object::localPosition() const {
    return transforms_->local(transform_).position;
}

void Object::setLocalPosition(Vec3 p) {
    moveTo(p, localRotation());
}

Quat Object::localRotation() const {
    return transforms_->local(transform_).rotation;
}

void Object::setLocalRotation(Quat q) {
    moveTo(localPosition(), q.normalized());
}

Vec3 Object::localScale() const {
    return transforms_->local(transform_).scale;
}

void Object::setLocalScale(Vec3 s) {
    // The store takes a whole pose, so the current one is copied and a single part replaced;
    // position and rotation carry over.
    engine::Pose next = transforms_->local(transform_);
    next.scale = s;
    transforms_->setLocal(transform_, next);
}

void Object::moveTo(Vec3 local, Quat localRotation) {
    engine::Pose next = transforms_->local(transform_);
    next.position = local;
    next.rotation = localRotation;
    transforms_->setLocal(transform_, next);
}

Vec3 Object::worldScale() const {
    return transforms_->worldScale(transform_);
}

namespace {
float safeInverse(float v) {
    // A scale of nearly zero has no usable inverse; 0 keeps infinities out of the result.
    return std::abs(v) > 1e-12f ? 1.0f / v : 0.0f;
}
}  // namespace

Vec3 Object::position() const {
    return transforms_->worldPosition(transform_);
}

void Object::setPosition(Vec3 world) {
    moveTo(parent_ ? parent_->inverseTransformPoint(world) : world, localRotation());
}

Quat Object::rotation() const {
    return transforms_->worldRotation(transform_);
}

void Object::setRotation(Quat world) {
    world = world.normalized();
    // World rotation is parent times local, so the local one is the parent's inverse times the
    // world one.
    moveTo(localPosition(), parent_ ? (parent_->rotation().inverse() * world).normalized() : world);
}

Vec3 Object::transformPoint(Vec3 local) const {
    const engine::Pose& w = transforms_->world(transform_);
    return w.position + w.rotation * scale(w.scale, local);
}

// Undoes transformPoint in reverse order: position, rotation, then scale. Unrotated at x = 1 with
// scale 2, local x = 3 maps to 7, and (7 - 1) / 2 gives 3 again. An axis scaled to zero comes back
// as 0.
Vec3 Object::inverseTransformPoint(Vec3 world) const {
    const engine::Pose& w = transforms_->world(transform_);
    Vec3 s = w.scale;
    Vec3 p = w.rotation.inverse() * (world - w.position);
    return {p.x * safeInverse(s.x), p.y * safeInverse(s.y), p.z * safeInverse(s.z)};
}

void Object::setParent(Object* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    // Walks up from the new parent; meeting this object there would close a loop and leave root()
    // running forever.
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) {
            assert(false && "an object cannot become the child of its own descendant");
            return;
        }
    // Read before the links change, since afterwards the store would work out the pose under the
    // new parent.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    transforms_->setParent(transform_,
                           parent_ ? parent_->transform_ : engine::TransformStore::kNone);
    // Position and rotation are restored but scale is not: the local scale stays, so the world
    // scale can change with the parent.
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    if (sceneId_ != 0 && !isTemplate_) {
        if (parent_ && parent_->sceneId_ != 0) {
            // The whole subtree takes the new parent's scene id. An explicit stack is used, so a
            // deep tree does not recurse. An object moved to the root keeps the id it had.
            std::vector<Object*> stack{this};
            while (!stack.empty()) {
                Object* o = stack.back();
                stack.pop_back();
                o->sceneId_ = parent_->sceneId_;
                for (Object* c : o->children_) stack.push_back(c);
            }
        }
        engine::Engine::current().world().activityChanged(*this);
    }
}

Object& Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

Object* Object::child(std::string_view childName) const {
    for (Object* c : children_)
        if (!c->destroyed_ && c->name == childName) return c;
    return nullptr;
}

// Follows names one level at a time: "a/b" looks for child a, then for b under it. An empty path
// gives this object itself, and a missing step ends the loop with nullptr.
Object* Object::find(std::string_view path) const {
    const Object* o = this;
    while (!path.empty() && o) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        o = o->child(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(o);
}

void Object::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // The owner is set and the component stored before the world hears of it, so the world can
    // reach both. The reference stays valid because moving the unique_ptr does not move the
    // component.
    c.object_ = this;
    components_.push_back(std::move(component));
    if (engine::Engine::exists()) engine::Engine::current().world().attached(c);
}

void Object::collect(std::vector<Component*>& out, bool includeInactive) const {
    // A destroyed object hides its whole subtree. Templates pass even when inactive in the tree.
    if (destroyed_ || (!includeInactive && !activeInTree_ && !isTemplate_)) return;
    for (auto& c : components_)
        if (!c->destroyed_) out.push_back(c.get());
    for (Object* ch : children_) ch->collect(out, includeInactive);
}

int Object::callOperation(std::string_view operation) {
    int called = 0;
    // Goes by index and reads the size anew each round, because an operation may attach components
    // and so reallocate the vector; those added are visited too.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        const ComponentType* type = componentRegistry().typeOf(*c);
        if (!type) continue;
        if (const OperationDesc* op = type->findOperation(operation)) {
            op->call(c);
            ++called;
        }
    }
    return called;
}

}  // namespace rs
