#pragma once
// One level of the run: where the player stands, where its wave appears, and how many enemies
// the wave holds (also the kills that end the level). Placed by the designers, one per level.
// Its start hook checks the spawn points against the navigation mesh: an enemy that appears
// where the mesh does not reach cannot walk, and its wave would never clear.
#include <string>
#include <vector>

#include "core/fields.h"
#include "core/object.h"

namespace rs {

// Each enemy of a wave is made when the level starts; the game's levels hold up to 8.
inline constexpr int kMaxEnemiesPerLevel = 1000;

class Level : public Component {
public:
    // World units: a spawn point farther than this from the navigation mesh is a scene-data
    // error. Well inside the reach of an agent's own placement, so enemies never jump there.
    static constexpr float kSpawnReach = 1.0f;

    Ref<Object> transformPlayGame;                  // only its world position is used
    std::vector<Ref<Object>> transformCreateEnemy;  // spawn points; two enemies may share one
    int numEnemy = 0;  // wave size and kills to end the level; 0 to kMaxEnemiesPerLevel

    static void fields(FieldList<Level>& f) {
        RS_FIELD(f, transformPlayGame, Need::Required);
        RS_FIELD(f, transformCreateEnemy);
        RS_FIELD(f, numEnemy, Within{0, kMaxEnemiesPerLevel});
    }

    // Logs one error per unreachable spawn point; a scene without a mesh is not checked.
    void onStarted() override;

    // One line per spawn point farther than kSpawnReach from the navigation mesh, naming it
    // by its path from the scene root; every point when no mesh is baked.
    std::vector<std::string> unreachableSpawnPoints() const;
};

}  // namespace rs
