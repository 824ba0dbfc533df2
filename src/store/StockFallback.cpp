#include "store/StockFallback.h"

#include "store/Ads.h"

namespace rs {

namespace {
// Only the stock role: a run started without the menu shows no advertisements of its own.
template <class A>
void stockOnly(A& ads) {
    if constexpr (requires { ads.advertising; }) ads.advertising = false;
}
}  // namespace

void StockFallback::onCreated() {
    if (Ads::instance) return;
    stockOnly(object().addComponent<Ads>());
}

}  // namespace rs
