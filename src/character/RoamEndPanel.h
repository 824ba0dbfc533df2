#pragma once
// The end of a free-roam map. At the player's death the death camera plays first (DropCamera),
// then the panel shows "You died" with what the player did; when the last enemy falls it shows
// at once as "Map clear", with the best clear time, which it keeps in the preference store
// under bestTimeKey in hundredths of a second. While it shows, time stands still and the thumb
// controls and the HUD parts listed step aside (ScreenTakeover); Again loads the map afresh,
// Menu the first scene of the build, both at full speed. A death after the clear, or a clear
// after the death, changes nothing.
#include <string>
#include <vector>

#include "character/Health.h"
#include "character/RoamTally.h"
#include "character/ScreenTakeover.h"
#include "core/fields.h"
#include "core/object.h"
#include "core/ui.h"

namespace rs {

class RoamEndPanel : public Component {
public:
    Ref<Health> playerHealth;
    Ref<RoamTally> tally;
    Ref<Object> panel;                             // shown at the end
    Ref<Label> title;                              // "You died" / "Map clear"
    Ref<Label> figureNames;                        // one figure a line ...
    Ref<Label> figureValues;                       // ... and its value on the same line
    std::vector<Ref<Object>> hideWhileShown;       // HUD parts that step aside meanwhile
    std::string againScene;                        // the map, loaded afresh by Again
    std::string bestTimeKey = "FreeRoamBestTime";  // preference: hundredths of a second
    float deathCameraSeconds = 3;                  // game time from death to the panel, >= 0

    static void fields(FieldList<RoamEndPanel>& f) {
        RS_FIELD(f, playerHealth, Need::Required);
        RS_FIELD(f, tally, Need::Required);
        RS_FIELD(f, panel, Need::Required);
        RS_FIELD(f, title);
        RS_FIELD(f, figureNames);
        RS_FIELD(f, figureValues);
        RS_FIELD(f, hideWhileShown);
        RS_FIELD(f, againScene, Need::Required);
        RS_FIELD(f, bestTimeKey);
        RS_FIELD(f, deathCameraSeconds, AtLeast{0.0f});
        RS_OPERATION(f, Again);
        RS_OPERATION(f, Menu);
    }

    enum class Phase { Playing, DeathCamera, Shown };

    void onStarted() override;
    void frameTick() override;
    void onDisabled() override;

    void Again();
    void Menu();

    Phase phase() const { return phase_; }
    bool cleared() const { return cleared_; }

private:
    Routine afterTheDeathCamera();
    void show();
    void showFigures(int bestHundredths, bool newBest);
    int keepBest(int hundredths, bool& newBest) const;
    void leave();

    Phase phase_ = Phase::Playing;
    bool cleared_ = false;
    ScreenTakeover takeover_;
};

}  // namespace rs
