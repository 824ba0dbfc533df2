// The navigation gate component's side of the contract in core/navigation.h.
#include "core/navigation.h"

#include "engine/navigation/Navigation.h"

namespace rs {

using engine::NavigationModule;

void NavGate::onEnabled() {
    if (NavigationModule* m = NavigationModule::running()) m->addGate(*this);
}

void NavGate::onDisabled() {
    if (NavigationModule* m = NavigationModule::running()) m->removeGate(*this);
}

void NavGate::onDestroyed() {
    if (NavigationModule* m = NavigationModule::running()) m->removeGate(*this);
}

}  // namespace rs
