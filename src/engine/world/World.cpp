/*
 * Builds object trees loose, places them in scenes, drives the hooks of their components and takes
 * them down again. Placing enlists the whole tree, runs its creation hooks, then lets refreshLive
 * enable what is live and queue it for the start pass, which sets it ticking. Hooks may call back
 * into the world at any step, so passes swap their queue out or walk by index, and flags are set
 * before the hook they belong to. Destroyed objects wait in graveyard_, so raw pointers to them
 * hold until endOfFrame, which purges the lists before it frees the memory.
 */
#include "engine/world/World.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "core/components.h"
#include "core/log.h"

namespace rs::engine {

World::World(Clock& clock, Routines& routines) : clock_(clock), routines_(routines) {}

World::~World() {
    clearAll();
}

void World::clearAll() {
    // Shutting down runs no hooks; the memory just goes.
    objects_.clear();
    frameList_.clear();
    lateList_.clear();
    physicsList_.clear();
    guiList_.clear();
    startQueue_.clear();
    endOfFrameDestroys_.clear();
    delayedDestroys_.clear();
    doomed_.clear();
    // Everything cleared above only points at objects or components; their memory goes from here
    // on, when none of those lists can still reach it.
    owned_.clear();
    graveyard_.clear();
    scenes_.clear();
}

Object& World::createLoose(std::string_view name, Object* parent) {
    auto owned = std::make_unique<Object>();
    Object& o = *owned;
    o.name = std::string(name);
    o.transforms_ = &transforms_;
    o.transform_ = transforms_.acquire();
    // Keyed by the object's own address, so that a raw pointer is enough to find its owner when it
    // is destroyed. The object sits behind a unique_ptr and stays put when the map rehashes.
    owned_.emplace(&o, std::move(owned));
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        // The parent link is held twice, in children_ and in the store. Without this one a move of
        // the parent would not mark the child's world pose stale.
        transforms_.setParent(o.transform_, parent->transform_);
    }
    return o;
}

// Parents come before their children in the output; place and setTreeActivity rely on it when they
// read the parent's activeInTree_.
void World::collectTree(Object& o, std::vector<Object*>& out) {
    out.push_back(&o);
    for (Object* c : o.children_) collectTree(*c, out);
}

void World::place(const std::vector<Object*>& roots, int sceneId) {
    std::vector<Object*> tree;
    for (Object* root : roots) collectTree(*root, tree);
    for (Object* o : tree) {
        o->sceneId_ = sceneId;
        bool above = o->parent_ ? o->parent_->activeInTree_ : true;
        o->activeInTree_ = above && o->active_;
        objects_.push_back(o);
        // Each component is enlisted just once: here if it was there before placing, in attached()
        // if it is added to a placed object.
        for (auto& c : o->components_) enlist(*c);
    }
    // Every object of the tree exists before the first creation hook runs, so creation hooks
    // may look at their neighbours.
    for (Object* o : tree)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // A component that an earlier hook added to this tree has already been created by
            // attached(), and one that a hook destroyed must not be created any more.
            if (c.destroyed_ || c.created_) continue;
            c.created_ = true;
            c.onCreated();
        }
    // Enabling waits for all the creation hooks, so an enable hook finds its whole tree created.
    // Components already made live by attached() pass through refreshLive unchanged.
    for (Object* o : tree)
        for (std::size_t i = 0; i < o->components_.size(); ++i) refreshLive(*o->components_[i]);
}

void World::makeTemplate(Object& root) {
    std::vector<Object*> tree;
    collectTree(root, tree);
    for (Object* o : tree) o->isTemplate_ = true;
}

void World::discardLoose(Object& root) {
    if (root.parent_) std::erase(root.parent_->children_, &root);
    std::vector<Object*> tree;
    collectTree(root, tree);
    for (Object* o : tree) {
        o->destroyed_ = true;
        for (auto& c : o->components_) c->retire();
        o->retire();
        transforms_.retire(o->transform_);
        auto it = owned_.find(o);
        if (it != owned_.end()) {
            // Kept until the end of the frame like a placed object, though no hook runs for it.
            graveyard_.push_back(std::move(it->second));
            owned_.erase(it);
        }
    }
}

Object& World::createObject(std::string_view name, Object* parent) {
    Object& o = createLoose(name, parent);
    place(o, parent ? parent->sceneId_ : newestSceneId());
    return o;
}

namespace {
class MapRemap : public RefRemap {
public:
    std::unordered_map<const Tracked*, Tracked*> map_;
    Tracked* map(Tracked* original) const override {
        auto it = map_.find(original);
        // What lies outside the copied tree maps to itself, so the copy shares such references
        // with the original.
        return it == map_.end() ? original : it->second;
    }
};
}  // namespace

// Works in two passes: the first makes every object and component and records which copy belongs
// to which original, the second copies the fields. A field may refer to something later in the
// tree, whose copy would not exist yet in a single pass.
Object& World::cloneLoose(const Object& original, Object* parent) {
    MapRemap remap;
    std::vector<std::pair<const Component*, Component*>> pairs;
    auto copyTree = [&](auto& self, const Object& src, Object* parent) -> Object& {
        Object& dst = createLoose(src.name, parent);
        dst.tag = src.tag;
        dst.layer = src.layer;
        dst.active_ = src.active_;
        // The local pose is copied, so under another parent the copy stands elsewhere in the
        // world.
        transforms_.setLocal(dst.transform_, transforms_.local(src.transform_));
        remap.map_[&src] = &dst;
        for (auto& c : src.components_) {
            if (c->destroyed_) continue;
            const ComponentType* type = componentRegistry().typeOf(*c);
            if (!type || !type->create) {
                logError("cannot copy a component of '" + src.name +
                         "': its type is not registered");
                continue;
            }
            std::unique_ptr<Component> copy = type->create();
            copy->enabled_ = c->enabled_;
            Component* raw = copy.get();
            dst.attach(std::move(copy));
            remap.map_[c.get()] = raw;
            // Only components whose type was found get here, which is why the field pass uses the
            // type without a check.
            pairs.emplace_back(c.get(), raw);
        }
        for (Object* child : src.children_)
            if (!child->destroyed_) self(self, *child, &dst);
        return dst;
    };
    Object& root = copyTree(copyTree, original, parent);
    for (auto [src, dst] : pairs) {
        const ComponentType* type = componentRegistry().typeOf(*src);
        for (const FieldDesc& f : type->fields) f.copy(dst, src, remap);
    }
    return root;
}

Object& World::spawn(const Object& original, Object* parent, const Placement* at) {
    Object& copy = cloneLoose(original, parent);
    copy.name = original.name + " (copy)";
    // Done while the copy is still loose, so its creation hooks already see the final pose.
    if (at) {
        copy.setPosition(at->position);
        copy.setRotation(at->rotation);
    }
    place(copy, parent ? parent->sceneId_ : newestSceneId());
    return copy;
}

// Marks the whole tree destroyed first, then disables all of it, then runs the destroy hooks, and
// only then unlinks it. A hook that destroys part of the same tree again returns at the first
// check.
void World::destroyNow(Object& object) {
    if (object.destroyed_ || object.isTemplate_) return;
    if (object.sceneId_ == 0) return discardLoose(object);
    if (deferred(object)) return;
    std::vector<Object*> tree;
    collectTree(object, tree);
    for (Object* o : tree) {
        o->destroyed_ = true;
        o->activeInTree_ = false;
    }
    for (Object* o : tree)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.destroyed_) continue;
            if (c.live_) {
                c.live_ = c.ticking_ = false;
                c.onDisabled();
            }
            routines_.stopFor(c);
        }
    for (Object* o : tree)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.destroyed_) continue;
            c.destroyed_ = true;
            c.onDestroyed();
            c.retire();
        }
    // Unlinked after the hooks, which can still reach the parent. Links inside the tree stay, as
    // it goes as a whole.
    if (object.parent_) std::erase(object.parent_->children_, &object);
    object.parent_ = nullptr;
    transforms_.setParent(object.transform_, TransformStore::kNone);
    for (Object* o : tree) {
        std::erase(objects_, o);
        o->retire();
        // Only moves the generation on, so that alive() turns false for holders of the index; it
        // does not put the index up for reuse.
        transforms_.retire(o->transform_);
        auto it = owned_.find(o);
        if (it != owned_.end()) {
            graveyard_.push_back(std::move(it->second));
            owned_.erase(it);
        }
    }
    tickListsDirty_ = true;
}

void World::destroyNow(Component& c) {
    if (c.destroyed_ || !c.object_ || c.object_->isTemplate_) return;
    if (c.object_->sceneId_ != 0 && deferred(c)) return;
    if (c.live_) {
        c.live_ = c.ticking_ = false;
        c.onDisabled();
    }
    routines_.stopFor(c);
    c.destroyed_ = true;
    // A creation hook may destroy a neighbour that place() has not created yet; having had no
    // creation hook, it gets no destroy hook either.
    if (c.created_) c.onDestroyed();
    c.retire();
    tickListsDirty_ = true;
    // The component stays in its object's list until endOfFrame trims it, so loops walking that
    // list by index do not shift under a hook.
    if (c.object_->sceneId_ != 0) trimComponents_.emplace_back(c.object_);
}

bool World::deferred(Tracked& target) {
    if (destroyHolds_ == 0) return false;
    // The same target may be entered twice; by the second turn it is already destroyed and is
    // passed over.
    doomed_.emplace_back(&target);
    return true;
}

void World::releaseDestroys() {
    if (--destroyHolds_ > 0) return;
    std::vector<Ref<Tracked>> due;
    // Swapped out because the hooks run below may hold and doom again, which would grow the list
    // being walked.
    due.swap(doomed_);
    for (auto& target : due)
        if (Tracked* t = target.get()) destroyTarget(*t);
}

bool World::doomed(const Component& c) const {
    for (const Ref<Tracked>& r : doomed_) {
        const Tracked* t = r.get();
        if (t == &c) return true;
        // Dooming an object dooms the components of its whole subtree, hence the walk up through
        // the parents.
        for (const Object* o = c.object_; o; o = o->parent_)
            if (t == o) return true;
    }
    return false;
}

void World::destroyTarget(Tracked& target) {
    if (auto* o = dynamic_cast<Object*>(&target))
        destroyNow(*o);
    else if (auto* c = dynamic_cast<Component*>(&target))
        destroyNow(*c);
}

void World::destroyAtEndOfFrame(Tracked& target) {
    endOfFrameDestroys_.emplace_back(&target);
}

void World::destroyAfter(Tracked& target, float seconds) {
    // A negative delay counts as zero. Asked at game time 10 with 2.5 seconds, the target is due
    // at 12.5.
    delayedDestroys_.push_back({clock_.gameTime + std::max(0.0f, seconds), Ref<Tracked>(&target)});
}

void World::keepAcrossLoads(Object& object) {
    std::vector<Object*> tree;
    // The whole tree moves from its root down, since removeScene picks roots by scene and takes
    // their children along whatever scene id those have.
    collectTree(object.root(), tree);
    for (Object* o : tree) o->sceneId_ = kKeptSceneId;
}

int World::addScene(std::string name, int buildIndex) {
    // Ids start at 2, as 0 marks a loose object and 1 the kept ones, and are not reused.
    int id = nextSceneId_++;
    scenes_.push_back({id, std::move(name), buildIndex});
    return id;
}

void World::removeScene(int sceneId) {
    // Gathered first, because destroyNow erases from objects_.
    std::vector<Object*> roots;
    for (Object* o : objects_)
        if (o->sceneId_ == sceneId && !o->parent_) roots.push_back(o);
    for (Object* r : roots) destroyNow(*r);
    std::erase_if(scenes_, [&](const SceneRecord& s) { return s.id == sceneId; });
}

int World::newestSceneId() {
    if (scenes_.empty()) addScene("", -1);
    return scenes_.back().id;
}

void World::startPass() {
    // Repeats until the queue stays empty, so components made live by a start hook are started in
    // this same pass.
    while (!startQueue_.empty()) {
        std::vector<Component*> queue;
        queue.swap(startQueue_);
        for (Component* c : queue) {
            // Cleared even when the component is skipped: one disabled before its start can then
            // be queued again when it is next enabled.
            c->startQueued_ = false;
            if (c->destroyed_ || c->started_ || !c->live_) continue;
            // Set before the hook, so that a start hook disabling its own component leaves it not
            // ticking.
            c->started_ = c->ticking_ = true;
            c->onStarted();
        }
    }
}

void World::startNow(Object& root) {
    std::vector<Object*> tree;
    collectTree(root, tree);
    // Indexed: a start hook may add components; the queue entries left behind are skipped by
    // the next start pass because the component has started.
    for (Object* o : tree)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_ || c->started_ || !c->live_) continue;
            c->started_ = c->ticking_ = true;
            c->onStarted();
        }
}

template <class Hook>
void World::tick(std::vector<Component*>& list, Hook hook) {
    // Components added by a hook join the list after the pass, in the order they came, so the
    // walk needs no second look at the list; destroyed ones are no longer ticking.
    walking_ = &list;
    // The flag is read at each turn, so a component disabled by an earlier hook of this pass is
    // already skipped.
    for (Component* c : list)
        if (c->ticking_) hook(*c);
    walking_ = nullptr;
    list.insert(list.end(), joinAfterPass_.begin(), joinAfterPass_.end());
    joinAfterPass_.clear();
}

void World::frameTicks() {
    tick(frameList_, [](Component& c) { c.frameTick(); });
}
void World::lateFrameTicks() {
    tick(lateList_, [](Component& c) { c.lateFrameTick(); });
}
void World::physicsTicks() {
    tick(physicsList_, [](Component& c) { c.physicsTick(); });
}
void World::guiPass() {
    tick(guiList_, [this](Component& c) {
        inGuiPass_ = &c;
        c.guiPass();
        inGuiPass_ = nullptr;
    });
}

void World::enlist(Component& c) {
    // Looked up once and kept on the component. A type the registry does not know falls back to
    // kAllTickHooks.
    if (!c.type_) c.type_ = componentRegistry().find(std::type_index(typeid(c)));
    unsigned hooks = c.type_ ? c.type_->tickHooks : kAllTickHooks;
    auto join = [&](std::vector<Component*>& list) {
        (&list == walking_ ? joinAfterPass_ : list).push_back(&c);
    };
    if (hooks & kFrameTickHook) join(frameList_);
    if (hooks & kLateFrameTickHook) join(lateList_);
    if (hooks & kPhysicsTickHook) join(physicsList_);
    if (hooks & kGuiPassHook) join(guiList_);
}

void World::runDueDestroys() {
    std::vector<Ref<Tracked>> now;
    // An end-of-frame destroy asked for by a hook run below lands in the fresh list and waits for
    // the next frame.
    now.swap(endOfFrameDestroys_);
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        // The slack absorbs rounding in the summed time: a target due at 12.5 goes at
        // 12.4999999995 too.
        if (clock_.gameTime + 1e-9 >= it->at) {
            now.push_back(it->target);
            it = delayedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& target : now)
        if (Tracked* t = target.get()) destroyTarget(*t);
}

void World::endOfFrame() {
    runDueDestroys();
    // The queue and the tick lists hold raw pointers, so they must drop destroyed components
    // before the trimming and the graveyard free them.
    std::erase_if(startQueue_, [](Component* c) { return c->destroyed_; });
    if (tickListsDirty_) {
        auto gone = [](Component* c) { return c->destroyed_; };
        std::erase_if(frameList_, gone);
        std::erase_if(lateList_, gone);
        std::erase_if(physicsList_, gone);
        std::erase_if(guiList_, gone);
        // A destroyed object takes its components along; one still placed drops the ones
        // destroyed on their own.
        for (const Ref<Object>& r : trimComponents_)
            if (Object* o = r.get(); o && !o->destroyed_)
                std::erase_if(o->components_,
                              [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
        trimComponents_.clear();
        tickListsDirty_ = false;
    }
    graveyard_.clear();
}

void World::attached(Component& c) {
    Object& o = *c.object_;
    // Components of a loose object wait for place(), which enlists and creates them.
    if (o.isTemplate_ || o.sceneId_ == 0 || o.destroyed_) return;
    enlist(c);
    c.created_ = true;
    c.onCreated();
    refreshLive(c);
}

void World::refreshLive(Component& c) {
    bool live = c.created_ && !c.destroyed_ && c.enabled_ && c.object_->activeInTree_;
    // Hooks run only on a real change, so callers may ask again freely.
    if (live == c.live_) return;
    c.live_ = live;
    // A component that has started resumes ticking at once; a new one waits for its start hook.
    c.ticking_ = live && c.started_;
    if (live) {
        // Enabled, disabled and enabled again before the start pass, a component still stands in
        // the queue once.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(&c);
        }
        c.onEnabled();
    } else {
        c.onDisabled();
    }
}

void World::activityChanged(Object& o) {
    if (o.isTemplate_ || o.sceneId_ == 0 || o.destroyed_) return;
    setTreeActivity(o, o.parent_ ? o.parent_->activeInTree_ : true);
}

void World::setTreeActivity(Object& root, bool parentActiveInTree) {
    // Flags first, then hooks, so that every hook sees the whole tree's new state.
    std::vector<Object*> tree;
    collectTree(root, tree);
    std::vector<Object*> changed;
    for (Object* o : tree) {
        bool above = o == &root ? parentActiveInTree : o->parent_->activeInTree_;
        // With the root switched on, a child whose own active_ is false stays inactive, and so
        // does all below it; none of them counts as changed.
        bool now = above && o->active_;
        if (now != o->activeInTree_) {
            o->activeInTree_ = now;
            changed.push_back(o);
        }
    }
    for (Object* o : changed) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            refreshLive(c);
            // Deactivating an object stops its components' routines; enabledChanged, for a single
            // component, does not.
            if (!o->activeInTree_) routines_.stopFor(c);
        }
    }
}

void World::enabledChanged(Component& c) {
    if (c.object_->isTemplate_ || c.object_->sceneId_ == 0) return;
    refreshLive(c);
}

}  // namespace rs::engine
