#include "store/Weapon.h"

#include <string>

#include "core/log.h"
#include "store/Ads.h"
#include "store/ShopController.h"

namespace rs {

namespace {

void logPurchase(weapon w, int count) {
    logLine("Name: " + std::string(weaponName(w)) + " buy complete " + std::to_string(count));
}

}  // namespace

void Weapon::Setup() {
    m_textAmount->text = "Amount :" + std::to_string(UnitPrice);
    Count = Ads::instance->CheckWeapon(m_nameWeapon);
    logLine("Ads.instance.CheckWeapon(m_nameWeapon): " +
            std::to_string(Ads::instance->CheckWeapon(m_nameWeapon)) +
            "UnitPrice: " + std::to_string(UnitPrice));
    m_textCount->text = " " + std::to_string(Count);
}

void Weapon::OnClickBuy() {
    // The item is held by a handle: the reward may come after the shop scene is gone.
    Ads::instance->showRewardAds(
        [item = Ref<Weapon>(this), w = m_nameWeapon, price = UnitPrice] {
            if (Weapon* live = item.get()) {
                live->buyComplete();
                return;
            }
            if (!Ads::instance) return;
            int count = Ads::instance->AddStock(w, price);
            logPurchase(w, count);
            if (ShopController::instance) ShopController::instance->Setup();  // a later visit
        },
        [item = Ref<Weapon>(this)] {
            if (Weapon* live = item.get()) live->showSkippedNote();
        });
}

void Weapon::showSkippedNote() {
    Label* note = m_textNote.get();
    if (!note) return;
    note->text = "No reward: the video was skipped";
    note->object().setActive(true);
    startRoutine(hideNoteLater(++notesShown_));
}

Routine Weapon::hideNoteLater(unsigned shown) {
    co_await waitSeconds(noteSeconds);
    if (shown != notesShown_) co_return;
    if (Label* note = m_textNote.get()) note->object().setActive(false);
}

void Weapon::buyComplete() {
    // Added in the store, not written as Count + UnitPrice: another game on the same store may
    // have changed the stock since the last refresh.
    Count = Ads::instance->AddStock(m_nameWeapon, UnitPrice);
    logPurchase(m_nameWeapon, Count);
    ShopController::instance->Setup();
}

}  // namespace rs
