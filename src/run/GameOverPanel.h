#pragma once
// The end of a run on the game-over panel: the level reached, the kills, the score and the
// best score so far, kept in the preference store under `bestScoreKey`. A score above the
// stored best replaces it and the panel says so; clearing the last level shows the same panel
// under its own title. The panel records once, at its first frame shown at game over.
#include <string>

#include "core/fields.h"
#include "core/object.h"
#include "core/ui.h"

namespace rs {

class Label;

class GameOverPanel : public Component {
public:
    Ref<Label> titleText;                    // "Game over", or "All levels clear"
    Ref<Label> levelText;                    // "Level reached: 3 / 5"
    Ref<Label> killsText;                    // "Kills: 27"
    Ref<Label> scoreText;                    // "Score: 412"
    Ref<Label> bestText;                     // "Best score: 530", or "New best score!"
    std::string bestScoreKey = "BestScore";  // preference store key, not a weapon's

    void frameTick() override;

    static void fields(FieldList<GameOverPanel>& f) {
        RS_FIELD(f, titleText, Need::Required);
        RS_FIELD(f, levelText, Need::Required);
        RS_FIELD(f, killsText, Need::Required);
        RS_FIELD(f, scoreText, Need::Required);
        RS_FIELD(f, bestText, Need::Required);
        RS_FIELD(f, bestScoreKey);
    }

private:
    bool recorded_ = false;
};

}  // namespace rs
