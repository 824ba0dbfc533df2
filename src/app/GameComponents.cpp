#include "app/GameComponents.h"

#include "core/fields.h"
#include "store/StoreComponents.h"

namespace rs {

void registerGameComponents(ComponentRegistry& registry) { registerStoreComponents(registry); }

}  // namespace rs
