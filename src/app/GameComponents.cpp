#include "app/GameComponents.h"

#include "core/fields.h"

namespace rs {

void registerGameComponents(ComponentRegistry& /*registry*/) {
    // Each subsystem adds its registration call here as it lands.
}

}  // namespace rs
