/*
 * Moves, shakes and fades objects over time. The factory functions at the end capture the start
 * value when called and register a heap-allocated tween in the current engine's list through make.
 * Each later step adds the delta to the elapsed time, turns it into progress from 0 to 1 and lets
 * apply write the value. A finished or ownerless tween is only marked killed during the pass and
 * erased after it, because completion callbacks may add to the same list.
 */
#include "engine/animation/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace rs {

float applyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            // The halves mirror each other: t = 0.25 gives 0.125, and t = 0.75 gives -1 + 2.5 *
            // 0.75 = 0.875.
            return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    }
    return t;
}

namespace {

Quat slerpish(Quat a, Quat b, float t) {
    // Rotations of a shake differ by a few degrees: a normalised blend is exact enough.
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negation are the same rotation; flipping one keeps the blend on the
    // shorter way round.
    if (d < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t}
        .normalized();
}

void apply(Tween& tw, float t) {
    float e = applyEase(tw.easing, t);
    switch (tw.kind) {
        case Tween::Kind::Move:
            tw.object->setPosition(lerp(tw.from, tw.to, e));
            break;
        case Tween::Kind::Jump: {
            Vec3 p = lerp(tw.from, tw.to, e);
            // The arc follows raw progress while the ground path is eased. With 2 jumps, t = 0.25
            // gives f = 0.5 and a factor of 4 * 0.5 * 0.5 = 1, the top of the first jump.
            float phase = t * static_cast<float>(std::max(1, tw.jumps));
            float f = phase - std::floor(phase);
            if (t >= 1.0f) f = 0;
            p.y += tw.jumpHeight * 4.0f * f * (1.0f - f);
            tw.object->setPosition(p);
            break;
        }
        case Tween::Kind::ShakeRotation: {
            // Key rotations from start through the drawn points back to start, linearly.
            const auto& pts = tw.shakePoints;
            if (t >= 1.0f || pts.empty()) {
                tw.object->setLocalRotation(tw.startRotation);
                break;
            }
            // With 3 points there are 4 segments: t = 0.6 gives pos 2.4, so the blend goes 0.4 of
            // the way from pts[1] to pts[2].
            float segs = static_cast<float>(pts.size() + 1);
            float pos = t * segs;
            int i = static_cast<int>(pos);
            Quat a = i == 0 ? tw.startRotation : pts[i - 1];
            Quat b = i < static_cast<int>(pts.size()) ? pts[i] : tw.startRotation;
            tw.object->setLocalRotation(slerpish(a, b, pos - static_cast<float>(i)));
            break;
        }
        case Tween::Kind::Fade:
            tw.color->a = tw.from.x + (tw.to.x - tw.from.x) * e;
            break;
    }
}

}  // namespace
}  // namespace rs

namespace rs::engine {

// The returned reference stays good until the step that erases the tween; growing the list moves
// only the pointers.
Tween& Tweens::add(std::unique_ptr<Tween> tween) {
    Tween& t = *tween;
    tweens_.push_back(std::move(tween));
    return t;
}

void Tweens::step(float scaledDelta) {
    // Tweens made by a completion callback start with the next step.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Tween& tw = *tweens_[i];
        if (tw.killed) continue;
        // With the owner gone the tween ends without touching its object or calling onComplete.
        if (!tw.owner) {
            tw.killed = true;
            continue;
        }
        tw.elapsed += scaledDelta;
        // The tolerance finishes a tween whose summed deltas fall just short. A duration of 0 also
        // ends here, before the division.
        bool over = tw.elapsed + 1e-6 >= tw.duration;
        float t = over ? 1.0f : static_cast<float>(tw.elapsed / tw.duration);
        apply(tw, t);
        if (t >= 1.0f) {
            tw.killed = true;
            if (tw.onComplete) {
                // Moved to a local so that the callable outlives whatever the callback does to the
                // tween.
                auto done = std::move(tw.onComplete);
                tw.onComplete = nullptr;
                done();
            }
        }
    }
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->killed; });
}

}  // namespace rs::engine

namespace rs::tween {

using engine::Engine;

namespace {
// The tween is in the list before the caller has filled in its values, so no step may run in
// between.
Tween& make(Tween::Kind kind, Tracked& owner, Object* object, float seconds) {
    auto t = std::make_unique<Tween>();
    t->kind = kind;
    t->owner = Ref<Tracked>(&owner);
    t->object = object;
    t->duration = seconds;
    return Engine::current().tweens().add(std::move(t));
}
}  // namespace

Tween& moveTo(Object& object, Vec3 target, float seconds) {
    Tween& t = make(Tween::Kind::Move, object, &object, seconds);
    t.from = object.position();
    t.to = target;
    return t;
}

Tween& jumpTo(Object& object, Vec3 target, float height, int jumps, float seconds) {
    Tween& t = make(Tween::Kind::Jump, object, &object, seconds);
    t.from = object.position();
    t.to = target;
    t.jumpHeight = height;
    t.jumps = jumps;
    return t;
}

Tween& shakeRotation(Object& object, float seconds, Vec3 strength, int vibrato, float randomness,
                     bool fadeOut) {
    Tween& t = make(Tween::Kind::ShakeRotation, object, &object, seconds);
    t.easing = Ease::Linear;
    t.startRotation = object.localRotation();
    t.strength = strength;
    t.vibrato = vibrato;
    t.randomness = randomness;
    t.fadeOut = fadeOut;
    // Points alternate in sign; each is turned by up to `randomness` degrees so no two shakes
    // look alike, and shrinks toward the end when fading out.
    auto& random = Engine::current().random();
    int count = std::max(1, vibrato);
    for (int i = 0; i < count; ++i) {
        float amp = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count) : 1.0f;
        float sign = i % 2 == 0 ? 1.0f : -1.0f;
        // Drawn anew for each axis and point: a randomness of 60 scales the strength by a factor
        // between 0.5 and 1.
        auto axis = [&](float s) {
            float turn = random.range(-randomness, randomness) * kDegToRad;
            return s * sign * amp * std::cos(turn);
        };
        Vec3 offset{axis(strength.x), axis(strength.y), axis(strength.z)};
        t.shakePoints.push_back((t.startRotation * Quat::euler(offset)).normalized());
    }
    return t;
}

// The tween keeps the address of `color` and checks only the owner, so the color must live as long
// as the owner does.
Tween& fadeTo(Component& owner, Color& color, float alpha, float seconds) {
    Tween& t = make(Tween::Kind::Fade, owner, &owner.object(), seconds);
    t.color = &color;
    t.from = {color.a, 0, 0};
    t.to = {alpha, 0, 0};
    return t;
}

}  // namespace rs::tween
