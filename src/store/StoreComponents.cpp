/*
 * Adds the store's component types to the given registry, one line for each type; a new type here
 * needs its header included above and a line of its own.
 */
#include "store/StoreComponents.h"

#include "core/components.h"
#include "store/Ads.h"
#include "store/Btnweapon.h"
#include "store/ShopController.h"
#include "store/Slotweapon.h"
#include "store/StockFallback.h"
#include "store/Weapon.h"

namespace rs {

void registerStoreComponents(ComponentRegistry& registry) {
    RS_REGISTER(registry, Ads);
    RS_REGISTER(registry, Btnweapon);
    RS_REGISTER(registry, Slotweapon);
    RS_REGISTER(registry, StockFallback);
    RS_REGISTER(registry, ShopController);
    RS_REGISTER(registry, Weapon);
}

}  // namespace rs
