#pragma once
// A gun's spawner: each second action copies the shell template to the ejection marker and
// pushes it once toward the second marker. Only the last shell is kept; shells remove
// themselves (BushTimeLife).
#include "core/fields.h"
#include "core/object.h"
#include "core/physics.h"
#include "weapons/ParticleSystemControlBase.h"

namespace rs {

class ParticleSystemGun : public ParticleSystemControlBase {
public:
    Ref<Object> newPositionBuh;   // ejection marker: where the shell is placed
    Template newBush;             // the shell; carries a rigid body
    Ref<Object> movePositionBuh;  // the shell is pushed from newPositionBuh toward it
    float deltaForce = 0.01f;     // impulse scale
    // Set by scene data only: the first shell then keeps the template's own placement.
    bool getNewPosition = false;

    void onStarted() override;
    void ParticleSystemAction() override;
    Object* lastShell() const { return bushClone.get(); }
    RigidBody* lastShellBody() const { return rbNewBush.get(); }

    static void fields(FieldList<ParticleSystemGun>& f) {
        shellFields(f);
        RS_FIELD(f, getNewPosition);
    }

protected:
    template <class T>
    static void shellFields(FieldList<T>& f) {
        baseFields(f);
        RS_FIELD(f, newPositionBuh, Need::Required);
        RS_FIELD(f, newBush, Need::Required);
        RS_FIELD(f, movePositionBuh, Need::Required);
        RS_FIELD(f, deltaForce);
        RS_OPERATION(f, ParticleSystemAction);
    }

    Ref<RigidBody> rbNewBush;
    Ref<Object> bushClone;
    bool createdNewBush = false;
    bool forceIsApplid = false;  // false during a launch, true after its impulse
};

}  // namespace rs
