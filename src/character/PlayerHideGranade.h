#pragma once
// The hand grenade's own grenade mesh: gone from the hand once the throw has let go of it, back
// when the throw is over and grenades are left. Runs the base decision at every physics tick.
#include "character/ShowHideMesh.h"

namespace rs {

class PlayerHideGranade : public ShowHideMesh {
public:
    static void fields(FieldList<PlayerHideGranade>& f) { baseFields(f); }

    void physicsTick() override { ShowHideObject(); }
};

}  // namespace rs
