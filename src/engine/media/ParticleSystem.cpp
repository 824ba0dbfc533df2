// The particle system component's side of the contract in core/particles.h.
#include "core/particles.h"

#include <algorithm>
#include <cmath>

#include "core/physics.h"

#include "engine/media/Particles.h"

namespace rs {

using engine::Engine;
using engine::ParticlesModule;

namespace {
// Null when there is no engine or it has no particles module; callers must check.
ParticlesModule* particlesModule() {
    return Engine::exists() ? Engine::current().module<ParticlesModule>() : nullptr;
}
}  // namespace

void ParticleSystem::fields(FieldList<ParticleSystem>& f) {
    RS_FIELD(f, duration);
    RS_FIELD(f, looping);
    RS_FIELD(f, playOnEnable);
    RS_FIELD(f, emissionRate, AtMost{kMaxEmissionRate});
    RS_FIELD(f, bursts);
    RS_FIELD(f, maxParticles, AtMost{kMaxParticles});
    RS_FIELD(f, startSize);
    RS_FIELD(f, startSizeMultiplier);
    RS_FIELD(f, startSpeed);
    RS_FIELD(f, startSpeedMultiplier);
    RS_FIELD(f, startLifetime);
    RS_FIELD(f, startLifetimeMultiplier);
    RS_FIELD(f, gravityModifier);
    RS_FIELD(f, spreadAngle);
    RS_FIELD(f, color);
    RS_FIELD(f, collides);
    RS_FIELD(f, collisionMask);
}

void ParticleSystem::onEnabled() {
    if (ParticlesModule* m = particlesModule()) m->add(*this);
    if (playOnEnable) playSelf();
}

// Disabling drops live particles at once, unlike stop. With emitting_ false, the next playSelf
// starts a new cycle instead of returning early.
void ParticleSystem::onDisabled() {
    emitting_ = false;
    particles_.clear();
    if (ParticlesModule* m = particlesModule()) m->remove(*this);
}

void ParticleSystem::onDestroyed() {
    if (ParticlesModule* m = particlesModule()) m->remove(*this);
}

void ParticleSystem::play(bool withChildren) {
    if (!withChildren) return playSelf();
    for (ParticleSystem* s : object().componentsInChildren<ParticleSystem>(true)) s->playSelf();
}

// Stopping ends emission only: simulate still moves the particles already out until their lifetime
// is over.
void ParticleSystem::stop(bool withChildren) {
    if (!withChildren) {
        emitting_ = false;
        return;
    }
    for (ParticleSystem* s : object().componentsInChildren<ParticleSystem>(true)) s->stop(false);
}

void ParticleSystem::clear(bool withChildren) {
    if (!withChildren) {
        particles_.clear();
        return;
    }
    for (ParticleSystem* s : object().componentsInChildren<ParticleSystem>(true)) s->clear(false);
}

void ParticleSystem::playSelf() {
    // Playing while playing goes on with the running cycle.
    if (emitting_) return;
    emitting_ = true;
    // Makes the first step include its own start, so a burst at time 0 fires.
    freshCycle_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
}

void ParticleSystem::emit(int count) {
    Object& o = object();
    Vec3 origin = o.position();
    Quat rotation = o.rotation();
    float speed = startSpeed * startSpeedMultiplier;
    ParticlesModule* m = particlesModule();
    if (!m) return;
    // Particles beyond maxParticles are dropped, not owed to a later step.
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) {
        // A direction within the cone: tilt off forward, then turn about it.
        Quat tilt = Quat::axisAngle(Vec3::forward(), m->random(0, 360)) *
                    Quat::axisAngle(Vec3::right(), m->random(0, spreadAngle));
        Vec3 direction = rotation * (tilt * Vec3::forward());
        particles_.push_back({origin, direction * speed, 0, startLifetime * startLifetimeMultiplier,
                              startSize * startSizeMultiplier});
    }
}

// A step covers the times after `from` up to and including `to`, so a burst on the border of two
// steps fires once: at 0.1 it belongs to the step 0 to 0.1, not to 0.1 to 0.2. `closed` also takes
// in `from`, for the start of a cycle. A burst at or past duration does not fire.
void ParticleSystem::emitBursts(float from, float to, bool closed) {
    for (const ParticleBurst& b : bursts)
        if ((closed ? b.time >= from : b.time > from) && b.time <= to && b.time < duration)
            emit(b.count);
}

void ParticleSystem::simulate(float seconds) {
    move(seconds);
    // Checked after move, because a hit handler run there may have stopped or disabled the system.
    // New particles are emitted further down and so first move on the next step.
    if (!emitting_) return;
    float from = cycleTime_;
    cycleTime_ += seconds;
    // The fraction of a particle carries over: at 40 a second and steps of 0.02, the debt goes to
    // 0.8 and emits none, then to 1.6, which emits one and keeps 0.6.
    emitDebt_ += emissionRate * seconds;
    int owed = static_cast<int>(std::floor(emitDebt_));
    emitDebt_ -= static_cast<float>(owed);
    // With a duration of zero or less the cycle never ends, and emissionRate alone produces
    // particles.
    if (cycleTime_ < duration || duration <= 0) {
        emitBursts(from, cycleTime_, freshCycle_);
    } else {
        emitBursts(from, duration, freshCycle_);
        if (looping) {
            // The time past the end goes into the next cycle. With duration 2, a step of 0.3 from
            // 1.9 fires the bursts after 1.9 up to 2, then those from 0 to 0.2.
            cycleTime_ = std::fmod(cycleTime_ - duration, std::max(duration, 1e-3f));
            emitBursts(0, cycleTime_, true);
        } else {
            emitting_ = false;
        }
    }
    freshCycle_ = false;
    // Comes after the bursts, so they get the room left under maxParticles first. It also runs on
    // the step that ends a cycle without looping.
    emit(owed);
}

void ParticleSystem::move(float seconds) {
    Vec3 pull = physics::gravity() * (gravityModifier * seconds);
    std::vector<Ref<Object>> hits;
    for (Particle& p : particles_) {
        p.velocity += pull;
        p.age += seconds;
        Vec3 step = p.velocity * seconds;
        float length = step.length();
        // A positive length keeps the division below valid. A particle whose lifetime runs out on
        // this step casts no ray and hits nothing.
        if (collides && length > 0 && p.age < p.lifetime) {
            auto hit = physics::raycast({p.position, step / length}, length, collisionMask,
                                        physics::Triggers::Ignore);
            if (hit && hit->object) {
                // The particle ends where it struck.
                p.position = hit->point;
                // Reaching its lifetime gets the particle erased after the loop, in this same
                // step.
                p.age = p.lifetime;
                // One entry per particle, so an object struck by three particles is told three
                // times.
                hits.push_back(hit->object);
                continue;
            }
        }
        p.position += step;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    // Events go out once the particles are settled: a handler may clear or destroy systems,
    // this one included, which ends the rest of its hits.
    for (Ref<Object>& target : hits) raiseHit(target);
}

// Tells the struck object's components first, then those of the system's own object. Both lists
// are copied into Refs before any handler runs, since a handler may add or remove components; the
// checks in the loops skip those gone or disabled by then.
void ParticleSystem::raiseHit(Ref<Object>& target) {
    if (!target || !isActiveAndEnabled()) return;
    std::vector<Ref<Component>> receivers;
    for (auto& c : target->allComponents()) receivers.emplace_back(c.get());
    for (Ref<Component>& c : receivers)
        if (c && c->isActiveAndEnabled()) c->onParticleHit(object());
    // Then the system's own side: a handler above may have taken either object away.
    if (!target || !isActiveAndEnabled()) return;
    receivers.clear();
    for (auto& c : object().allComponents()) receivers.emplace_back(c.get());
    // target is tested again for each receiver, because the one before may have destroyed it.
    for (Ref<Component>& c : receivers)
        if (c && target && c->isActiveAndEnabled()) c->onOwnParticleHit(*target);
}

}  // namespace rs
