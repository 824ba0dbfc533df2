#include "store/Slotweapon.h"

#include "core/ui.h"
#include "run/GameController.h"

namespace rs {

void Slotweapon::onStarted() {
    btnThis = component<Button>();
    if (btnThis)
        btnThis->addListener([self = Ref<Slotweapon>(this)] {
            if (self) self->SelectThis();
        });
}

void Slotweapon::SelectThis() {
    GameController::instance->OnClickSelectedWeapon(m_weapon, false);
}

}  // namespace rs
