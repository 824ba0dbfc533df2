// The navigation gate component's side of the contract in core/navigation.h.
#include "core/navigation.h"

#include "engine/navigation/Navigation.h"

namespace rs {

using engine::Engine;
using engine::NavigationModule;

namespace {
NavigationModule* navigationModule() {
    return Engine::exists() ? Engine::current().module<NavigationModule>() : nullptr;
}
}  // namespace

void NavGate::onEnabled() {
    if (NavigationModule* m = navigationModule()) m->addGate(*this);
}

void NavGate::onDisabled() {
    if (NavigationModule* m = navigationModule()) m->removeGate(*this);
}

void NavGate::onDestroyed() {
    if (NavigationModule* m = navigationModule()) m->removeGate(*this);
}

}  // namespace rs
