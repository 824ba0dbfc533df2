#pragma once
// A thrown grenade: at the end of its flight it hides its body, plays its explosion and kills
// every active run enemy strictly closer than distanceDie. It stays in the scene afterwards.
#include "core/fields.h"
#include "core/object.h"
#include "core/particles.h"
#include "core/render.h"

namespace rs {

class ParticleSystem;
class ShapeRenderer;

class Grenade : public Component {
public:
    Ref<ParticleSystem> m_explosionEff;  // its object also carries the explosion sound
    Ref<ShapeRenderer> m_mesh;           // the visible body
    float distanceDie = 0;               // kill radius, world units, >= 0

    void Explosion();

    static void fields(FieldList<Grenade>& f) {
        RS_FIELD(f, m_explosionEff, Need::Required);
        RS_FIELD(f, m_mesh, Need::Required);
        RS_FIELD(f, distanceDie, AtLeast{0.0f});
    }
};

}  // namespace rs
