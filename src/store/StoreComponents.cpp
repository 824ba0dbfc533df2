#include "store/StoreComponents.h"

#include "core/fields.h"
#include "store/Ads.h"
#include "store/Btnweapon.h"
#include "store/ShopController.h"
#include "store/Slotweapon.h"
#include "store/StockFallback.h"
#include "store/Weapon.h"

namespace rs {

void registerStoreComponents(ComponentRegistry& registry) {
    registry.add<Ads>("Ads");
    registry.add<Btnweapon>("Btnweapon");
    registry.add<Slotweapon>("Slotweapon");
    registry.add<StockFallback>("StockFallback");
    registry.add<ShopController>("ShopController");
    registry.add<Weapon>("Weapon");
}

}  // namespace rs
