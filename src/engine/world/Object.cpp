/*
 * Implements the object tree and the side of components that reaches into the engine. An object
 * stores its placement relative to its parent, and world values are worked out on demand by
 * walking up the parents, so a moved parent needs no update of its children. Changes of enabled
 * state, activity, parent or component list are passed on to the world, and timed routines go to
 * the engine's routine runner. Destroyed children and components may still sit in the lists, so
 * lookups skip them.
 */
#include <algorithm>
#include <cassert>

#include "core/components.h"
#include "core/log.h"
#include "engine/Engine.h"

namespace rs {

namespace detail {
// Takes the slot freed last before growing the table; a brand-new slot starts at generation 1.
uint32_t LifeTable::acquire() {
    if (!freeSlots.empty()) {
        uint32_t s = freeSlots.back();
        freeSlots.pop_back();
        return s;
    }
    generations.push_back(1);
    return static_cast<uint32_t>(generations.size() - 1);
}

// Raising the generation here means one noted before the release no longer matches when the slot
// is used again.
void LifeTable::release(uint32_t slot) {
    ++generations[slot];
    freeSlots.push_back(slot);
}

}  // namespace detail

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) engine::Engine::current().world().enabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return !destroyed_ && enabled_ && object_ && object_->isActiveInTree();
}

void Component::startRoutine(Routine routine) {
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

// The newest stamp on the way to the root, so an ancestor's change shows too: own 5, parent 9,
// grandparent 7 gives 9.
std::uint64_t Object::transformVersion() const {
    std::uint64_t v = transformStamp_;
    for (const Object* p = parent_; p; p = p->parent_) v = std::max(v, p->transformStamp_);
    return v;
}

Vec3 Object::worldScale() const {
    Vec3 s = local_.scale;
    for (const Object* p = parent_; p; p = p->parent_) s = scale(s, p->local_.scale);
    return s;
}

namespace {
// A zero scale gives 0 instead of infinity, which keeps points on a flattened axis finite.
float safeInverse(float v) {
    return std::abs(v) > 1e-12f ? 1.0f / v : 0.0f;
}
}  // namespace

Vec3 Object::position() const {
    return parent_ ? parent_->transformPoint(local_.position) : local_.position;
}

void Object::setPosition(Vec3 world) {
    moveTo(parent_ ? parent_->inverseTransformPoint(world) : world, local_.rotation);
}

Quat Object::rotation() const {
    return parent_ ? (parent_->rotation() * local_.rotation).normalized() : local_.rotation;
}

void Object::setRotation(Quat world) {
    world = world.normalized();
    moveTo(local_.position, parent_ ? (parent_->rotation().inverse() * world).normalized() : world);
}

Vec3 Object::transformPoint(Vec3 local) const {
    return position() + rotation() * scale(worldScale(), local);
}

// Undoes transformPoint in reverse order: shift, unrotate, then unscale.
Vec3 Object::inverseTransformPoint(Vec3 world) const {
    Vec3 s = worldScale();
    Vec3 p = rotation().inverse() * (world - position());
    return {p.x * safeInverse(s.x), p.y * safeInverse(s.y), p.z * safeInverse(s.z)};
}

void Object::setParent(Object* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) {
            assert(false && "an object cannot become the child of its own descendant");
            return;
        }
    // The world placement has to be read before the relink, since both calls go through parent_.
    // Scale is not preserved: the local scale stays and the new parent's scale applies.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    touchTransform();
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    // The whole subtree takes over the new parent's scene id; an object detached to the top keeps
    // its own. The world is told because the new parent may be active where the old one was not.
    if (sceneId_ != 0 && !isTemplate_) {
        if (parent_ && parent_->sceneId_ != 0) {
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

// Walks one name per step: "Arm/Hand" looks up "Arm", then "Hand" below it. A missing step ends
// the loop with null, and an empty path gives this object.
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
    c.object_ = this;
    components_.push_back(std::move(component));
    if (engine::Engine::exists()) engine::Engine::current().world().attached(c);
}

// An inactive object cuts off its whole subtree unless includeInactive is set; templates are
// exempt from that test.
void Object::collect(std::vector<Component*>& out, bool includeInactive) const {
    if (destroyed_ || (!includeInactive && !activeInTree_ && !isTemplate_)) return;
    for (auto& c : components_)
        if (!c->destroyed_) out.push_back(c.get());
    for (Object* ch : children_) ch->collect(out, includeInactive);
}

int Object::callOperation(std::string_view operation) {
    int called = 0;
    // Uses an index and rereads the size because an operation may add components, which could
    // reallocate the vector.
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
