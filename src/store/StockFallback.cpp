#include "store/StockFallback.h"

#include "store/Ads.h"

namespace rs {

void StockFallback::onCreated() {
    if (Ads::instance) return;
    // Only the stock role: a run started without the menu shows no advertisements of its own.
    object().addComponent<Ads>().advertising = false;
}

}  // namespace rs
