#include "store/StoreComponents.h"

#include "core/fields.h"
#include "store/Ads.h"

namespace rs {

void registerStoreComponents(ComponentRegistry& registry) {
    registry.add<Ads>("Ads");
}

}  // namespace rs
