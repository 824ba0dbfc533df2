/*
 * Passes a press on the slot to the shared selectWeapon callback and shows the stock read through
 * Ads. The start hook records the original alphas before its first Refresh, and started_ holds
 * back the enable hook until then.
 */
#include "store/Slotweapon.h"

#include <string>

#include "core/ui.h"
#include "store/Ads.h"

namespace rs {

std::function<void(weapon, bool)> Slotweapon::selectWeapon;

void Slotweapon::onStarted() {
    btnThis = component<Button>();
    if (btnThis)
        btnThis->addListener([self = Ref<Slotweapon>(this)] {
            if (self) self->SelectThis();
        });
    if (Image* image = component<Image>()) imageAlpha_ = image->color.a;
    if (stockLabel) labelAlpha_ = stockLabel->color.a;
    started_ = true;
    Refresh();
}

void Slotweapon::onEnabled() {
    // Before start the image's own alpha is not taken yet; the start hook refreshes.
    if (started_) Refresh();
}

void Slotweapon::SelectThis() {
    if (selectWeapon) selectWeapon(m_weapon, false);
}

void Slotweapon::Refresh() {
    if (m_weapon == weapon::NewGun_semi) {
        if (stockLabel) stockLabel->text.clear();
        return;
    }
    const int stock = Ads::instance ? Ads::instance->CheckWeapon(m_weapon) : 0;
    const float share = stock > 0 ? 1.0f : dimAlpha;
    // Scaled from the alpha taken at start, not the current one, so repeated refreshes do not
    // darken further: 0.8 at share 0.35 gives 0.28 each time.
    if (Image* image = component<Image>()) image->color.a = imageAlpha_ * share;
    if (stockLabel) {
        stockLabel->text = std::to_string(stock);
        stockLabel->color.a = labelAlpha_ * share;
    }
}

}  // namespace rs
