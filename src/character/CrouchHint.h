#pragma once
// The hint at a low tunnel's mouth: while the player stands inside a tunnel's volume (where
// the roof stops a standing body), a HUD hint asks them to crouch; it goes as soon as they
// crouch, leave, or die. It sits on the player beside PlayerSitDown; without one, or without
// a hint, it does nothing.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class Health;
class PlayerSitDown;

class CrouchHint : public Component {
public:
    Ref<Object> hint;  // a HUD object, shown only while the hint applies

    static void fields(FieldList<CrouchHint>& f) { RS_FIELD(f, hint, Need::Required); }

    void onStarted() override;
    void lateFrameTick() override;
    void onDisabled() override;

    bool wanted() const;

private:
    Ref<PlayerSitDown> crouching;
    Ref<Health> playerHealth;
};

}  // namespace rs
