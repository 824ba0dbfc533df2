/*
 * Turns a call to Explosion into its effects in a fixed order: the enemies are listed first, the
 * body gives way to the explosion, then each listed enemy is measured.
 */
#include "gunplay/Grenade.h"

#include <sstream>
#include <string>

#include "core/audio.h"
#include "core/log.h"
#include "core/particles.h"
#include "core/render.h"
#include "core/scene.h"
#include "run/Enemy.h"

namespace rs {

namespace {
std::string shortNumber(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

void Grenade::Explosion() {
    std::vector<Enemy*> enemies = findComponents<Enemy>();
    logLine("Explosion: " + std::to_string(enemies.size()));
    m_mesh->setEnabled(false);
    m_explosionEff->play();
    if (SoundSource* bang = m_explosionEff->component<SoundSource>()) bang->play();
    for (Enemy* enemy : enemies) {
        float d = distance(object().position(), enemy->object().position());
        logLine("Vector3.Distance(transform.position, enemy.transform.position): " +
                shortNumber(d));
        // With distanceDie at 5, an enemy 4.9 away dies and one exactly 5 away lives.
        if (d < distanceDie) enemy->Die();
    }
}

}  // namespace rs
