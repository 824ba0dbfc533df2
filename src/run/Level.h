#pragma once
// One level of the run: where the player stands, where its wave appears, and how many enemies
// the wave holds (also the kills that end the level). Placed by the designers, one per level.
#include <vector>

#include "core/fields.h"
#include "core/object.h"

namespace rs {

// Each enemy of a wave is made when the level starts; the game's levels hold up to 8.
inline constexpr int kMaxEnemiesPerLevel = 1000;

class Level : public Component {
public:
    Ref<Object> transformPlayGame;                  // only its world position is used
    std::vector<Ref<Object>> transformCreateEnemy;  // spawn points; two enemies may share one
    int numEnemy = 0;  // wave size and kills to end the level; at most kMaxEnemiesPerLevel

    static void fields(FieldList<Level>& f) {
        RS_FIELD(f, transformPlayGame, Need::Required);
        RS_FIELD(f, transformCreateEnemy);
        RS_FIELD(f, numEnemy, AtMost{kMaxEnemiesPerLevel});
    }
};

}  // namespace rs
