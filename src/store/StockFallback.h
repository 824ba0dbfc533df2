#pragma once
// Makes sure a run or the shop finds the weapon stock when started without the menu (a
// designer's or a test's --scene GameFPS or --scene Shop). Its creation hook adds a stock-only
// Ads to its own object when no Ads exists; that one is not kept across loads and dies with
// its scene. When the menu's Ads exists, it does nothing, so there is never a second
// advertising manager.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class StockFallback : public Component {
public:
    void onCreated() override;
};

}  // namespace rs
