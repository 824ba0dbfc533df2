/*
 * Steps the registered particle systems after each physics step and supplies their random numbers.
 * Each system holds its own index into the list, so removing one just blanks its entry. Blanks are
 * squeezed out once the step's loop is done.
 */
#include "engine/media/Particles.h"

namespace rs::engine {

float ParticlesModule::random(float min, float max) {
    // xorshift64*: plenty for spreading particles.
    random_ ^= random_ >> 12;
    random_ ^= random_ << 25;
    random_ ^= random_ >> 27;
    uint64_t bits = (random_ * 2685821657736338717ull) >> 40;  // 24 bits
    // Dividing by 2^24 - 1 rather than 2^24 puts max itself within reach.
    return min + (max - min) * static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

void ParticlesModule::add(ParticleSystem& system) {
    if (system.updateSlot >= 0) return;
    system.updateSlot = static_cast<int>(live_.size());
    live_.push_back(&system);
}

void ParticlesModule::remove(ParticleSystem& system) {
    if (system.updateSlot < 0) return;
    live_[system.updateSlot] = nullptr;
    system.updateSlot = -1;
    ++holes_;
}

void ParticlesModule::compact() {
    std::size_t out = 0;
    for (ParticleSystem* s : live_)
        if (s) {
            s->updateSlot = static_cast<int>(out);
            // out never passes the read position, so no unread entry is overwritten.
            live_[out++] = s;
        }
    live_.resize(out);
    holes_ = 0;
}

void ParticlesModule::afterPhysicsTicks(float step) {
    // A particle hit may disable or destroy systems; they leave holes, never shift the list.
    std::size_t count = live_.size();
    // Systems added during the loop lie past count and wait for the next step.
    for (std::size_t i = 0; i < count; ++i)
        if (ParticleSystem* s = live_[i]) s->simulate(step);
    if (holes_ > 0) compact();
}

void installParticles(Engine& engine) {
    engine.addModule(std::make_unique<ParticlesModule>(engine.options().seed));
    RS_REGISTER(engine.registry(), ParticleSystem);
}

}  // namespace rs::engine
