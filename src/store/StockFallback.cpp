#include "store/StockFallback.h"

#include "store/Ads.h"

namespace rs {

void StockFallback::onCreated() {
    if (Ads::instance) return;
    object().addComponent<Ads>();
}

}  // namespace rs
