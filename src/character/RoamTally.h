#pragma once
// What the player has done on a free-roam map, for the HUD's kill counter ("Kills 3 / 15"),
// the hit marker and the panels at the map's end: kills, shots, hits and the time played.
//
// It watches instead of being told, so no weapon or enemy needs to know of it. An enemy that
// lost health since the last frame was hit: one hit per enemy a frame, whatever struck it (a
// volley, a blast, the knife), so a volley through two enemies is two hits. An enemy whose
// health reached 0 died. A bullet gone from a magazine whose spare count stayed the same was
// a shot (a reload changes both). Accuracy is hits per shot, at most 100 %. The enemies are
// those standing when the map starts; a practice dummy (its AI never sees the player) shows
// hits and deaths but is no enemy to count. At stop() every figure freezes.
#include <vector>

#include "core/fields.h"
#include "core/object.h"
#include "core/ui.h"

namespace rs {

class EnemyHealth;
class WeaponAmmo;

class RoamTally : public Component {
public:
    Ref<Object> player;    // whose weapons' shots count (their magazines are in its tree)
    Ref<Label> killsText;  // "Kills <kills> / <enemies>"

    static void fields(FieldList<RoamTally>& f) {
        RS_FIELD(f, player, Need::Required);
        RS_FIELD(f, killsText);
    }

    void onStarted() override;
    void lateFrameTick() override;

    // The map has ended (death or clear): the figures stay as they are now.
    void stop();
    bool stopped() const { return stopped_; }

    int kills() const { return kills_; }
    int enemies() const { return enemies_; }
    int shots() const { return shots_; }
    int hits() const { return hits_; }
    int accuracyPercent() const;  // 0 before the first shot
    double seconds() const;       // game time since the map started, pauses left out
    bool cleared() const { return enemies_ > 0 && kills_ >= enemies_; }
    double lastHitAt() const { return lastHitAt_; }    // game seconds; < 0 before any
    double lastKillAt() const { return lastKillAt_; }  // game seconds; < 0 before any

private:
    struct Watched {
        Ref<EnemyHealth> enemy;
        int health = 0;
        bool counts = false;  // an enemy, not a practice dummy
        bool dead = false;
    };
    struct Magazine {
        Ref<WeaponAmmo> ammo;
        int bullets = 0, spare = 0;
    };

    void watchEnemies();
    void countShots();
    void showKills();

    std::vector<Watched> watched_;
    std::vector<Magazine> magazines_;
    int kills_ = 0, enemies_ = 0, shots_ = 0, hits_ = 0;
    double startedAt_ = 0, stoppedAt_ = 0;
    double lastHitAt_ = -1, lastKillAt_ = -1;
    bool stopped_ = false;
};

}  // namespace rs
