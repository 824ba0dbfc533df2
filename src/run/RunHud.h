#pragma once
// Where the player stands in the run, as the HUD shows it: the level taken ("Level 2 / 5") and
// the enemies its wave still holds. While the player is carried to a level its wave does not
// exist yet, so the count is the level's whole wave.
#include <string>

#include "core/fields.h"
#include "core/object.h"
#include "core/ui.h"

namespace rs {

class Label;
class GameController;

class RunHud : public Component {
public:
    Ref<Label> levelText;  // "Level 2 / 5"
    Ref<Label> waveText;   // "Enemies left: 7"

    void frameTick() override;

    // The texts for the run's course now; empty before the first level is taken.
    static std::string levelLine(const GameController& run);
    static std::string waveLine(const GameController& run);

    static void fields(FieldList<RunHud>& f) {
        RS_FIELD(f, levelText, Need::Required);
        RS_FIELD(f, waveText, Need::Required);
    }
};

}  // namespace rs
