#pragma once
// Particle systems, simulated headless as points. A playing system emits from its object
// along the object's forward axis (within a cone) for `duration` seconds, again and again
// when looping. Particles move with their start velocity and the scaled gravity, one step per
// physics tick, so they stand still while the game is paused. A colliding particle casts one
// ray per physics step along its motion; on a hit every live component of the hit object gets
// onParticleHit(this system's object) once, then every live component of this system's object
// gets onOwnParticleHit(the hit object), and the particle dies there.
//
// play, stop and clear act on the systems of child objects too, unless told otherwise.
#include <vector>

#include "core/fields.h"
#include "core/object.h"

namespace rs {

struct Particle {
    Vec3 position;  // world
    Vec3 velocity;  // world units per second
    float age = 0;  // seconds
    float lifetime = 1;
    float size = 1;
};

// Every particle of a system is simulated each physics step, and a step emits what the rate
// owes at once; the game's effects use up to 80 particles and no rate.
inline constexpr int kMaxParticles = 100'000;
inline constexpr float kMaxEmissionRate = 1e6f;  // particles per second

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;  // at most kMaxParticles
    static void fields(FieldList<ParticleBurst>& f) {
        RS_FIELD(f, time);
        RS_FIELD(f, count, AtMost{kMaxParticles});
    }
};

class ParticleSystem : public Component {
public:
    float duration = 5;  // seconds of one emission cycle
    bool looping = true;
    bool playOnEnable = true;
    float emissionRate = 10;  // particles per second, at most kMaxEmissionRate
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;  // at most kMaxParticles
    float startSize = 1;      // world units
    float startSizeMultiplier = 1;
    float startSpeed = 5;  // world units per second
    float startSpeedMultiplier = 1;
    float startLifetime = 5;  // seconds
    float startLifetimeMultiplier = 1;
    float gravityModifier = 0;  // times the world's gravity
    float spreadAngle = 25;     // degrees off the forward axis
    Color color;
    bool collides = false;
    int collisionMask = -1;  // layer bits the particles collide with

    static void fields(FieldList<ParticleSystem>& f);

    void play(bool withChildren = true);
    // Emission ends; particles in flight live out their lifetime.
    void stop(bool withChildren = true);
    // Removes the particles in flight; emission goes on if playing.
    void clear(bool withChildren = true);
    // Emitting, or particles still in flight.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isStopped() const { return !isPlaying(); }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

    // Engine side: one physics step of `seconds`.
    void simulate(float seconds);
    int updateSlot = -1;

private:
    void playSelf();
    void emit(int count);
    void emitBursts(float from, float to, bool closed);
    void move(float seconds);
    void raiseHit(Ref<Object>& target);

    bool emitting_ = false;
    bool freshCycle_ = false;  // the cycle's start point has not been emitted yet
    float cycleTime_ = 0;      // seconds into the current cycle
    float emitDebt_ = 0;       // fractional particles owed by the rate
    std::vector<Particle> particles_;
};

}  // namespace rs
