#pragma once
// The particle layer: the live particle systems, stepped once per physics step after the
// physics world, so particle rays see this step's colliders.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/particles.h"
#include "engine/Engine.h"

namespace rs::engine {

class ParticlesModule : public EngineModule {
public:
    explicit ParticlesModule(uint64_t seed) : random_(seed * 2654435761u + 1) {}

    // Particles draw from their own sequence, so effects never shift the game's random numbers.
    float random(float min, float max);

    void add(ParticleSystem& system);
    void remove(ParticleSystem& system);
    std::size_t liveCount() const { return live_.size() - holes_; }

    void afterPhysicsTicks(float step) override;

private:
    void compact();
    std::vector<ParticleSystem*> live_;
    std::size_t holes_ = 0;
    uint64_t random_;
};

void installParticles(Engine& engine);

}  // namespace rs::engine
