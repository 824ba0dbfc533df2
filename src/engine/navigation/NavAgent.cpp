// The navigation agent component's side of the contract in core/navigation.h.
#include "core/navigation.h"

#include "engine/navigation/Navigation.h"

namespace rs {

using engine::NavigationModule;

void NavAgent::onEnabled() {
    if (NavigationModule* m = NavigationModule::running()) m->add(*this);
}

void NavAgent::onDisabled() {
    if (NavigationModule* m = NavigationModule::running()) m->remove(*this);
}

// Harmless after onDisabled: the module's remove returns at once for an agent that has no slot.
void NavAgent::onDestroyed() {
    if (NavigationModule* m = NavigationModule::running()) m->remove(*this);
}

// The destination is kept even when this returns false, because the module plans towards it once
// the agent is placed, and again when gates change.
bool NavAgent::setDestination(Vec3 target) {
    destination_ = target;
    hasDestination_ = true;
    NavigationModule* m = NavigationModule::running();
    return m && m->setDestination(*this, target);
}

namespace {

// The agent's record in the running engine, or null: one destroyed after its engine, or made
// by a test without one, has none.
const engine::AgentSlot* slotOf(const NavAgent& a) {
    const NavigationModule* m = NavigationModule::running();
    return m ? m->slotOf(a) : nullptr;
}

}  // namespace

Vec3 NavAgent::velocity() const {
    const engine::AgentSlot* s = slotOf(*this);
    return s ? s->velocity : Vec3{};
}

// 0 can also mean no record or no path, so it proves arrival only together with hasPath.
float NavAgent::remainingDistance() const {
    const engine::AgentSlot* s = slotOf(*this);
    return s ? s->remaining : 0.0f;
}

bool NavAgent::hasPath() const {
    const engine::AgentSlot* s = slotOf(*this);
    return s && s->hasPath;
}

bool NavAgent::onNavMesh() const {
    const engine::AgentSlot* s = slotOf(*this);
    return s && s->placed;
}

// Without a record only the object moves. With one, the module takes the agent off the mesh and
// places it afresh from `position`, which may shift it to the nearest mesh point and plans again
// to a kept destination.
bool NavAgent::warp(Vec3 position) {
    NavigationModule* m = NavigationModule::running();
    if (!m || !m->slotOf(*this)) {
        object().setPosition(position);
        return false;
    }
    return m->warp(*this, position);
}

namespace navigation {

bool ready() {
    NavigationModule* m = NavigationModule::running();
    return m && m->ready();
}

std::optional<Vec3> nearestPoint(Vec3 near, float maxDistance) {
    NavigationModule* m = NavigationModule::running();
    if (!m || maxDistance <= 0) return std::nullopt;
    auto p = m->nearestPoint(near, {maxDistance, maxDistance, maxDistance});
    // The search box is a cube, whose corners reach past the radius: with maxDistance 2, a point
    // off by 1.5 on each axis is inside the box but about 2.6 away.
    if (p && distance(*p, near) > maxDistance) return std::nullopt;
    return p;
}

// Starting at 1 gives 0 for an empty or single-corner path.
float Path::length() const {
    float len = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) len += distance(corners[i - 1], corners[i]);
    return len;
}

// The path may be partial, ending at the reachable point nearest `to`; its `complete` flag tells.
// There is none without a mesh, or when either end has no polygon nearby that the filter chosen by
// `closed` accepts.
std::optional<Path> findPath(Vec3 from, Vec3 to, ClosedGates closed) {
    NavigationModule* m = NavigationModule::running();
    if (!m) return std::nullopt;
    return m->findPath(from, to, closed);
}

}  // namespace navigation

}  // namespace rs
