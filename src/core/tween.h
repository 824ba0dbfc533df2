#pragma once
// Value animation in scaled game time. A tween starts when it is made and runs from the
// engine's per-frame step; its completion callback runs exactly once, there. A tween whose
// object is destroyed is dropped without calling back.
//
//   tween::moveTo(object(), target, 1.0f).then([this] { arrived(); });
#include <functional>
#include <vector>

#include "core/math.h"
#include "core/object.h"

namespace rs {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad };

// The one place where the default easing is chosen.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float applyEase(Ease ease, float t);

struct Tween : Tracked {
    enum class Kind { Move, Jump, ShakeRotation, Fade };

    Tween& then(std::function<void()> done) {
        onComplete = std::move(done);
        return *this;
    }
    Tween& ease(Ease e) {
        easing = e;
        return *this;
    }
    void kill() { killed = true; }  // drops it without calling back

    Kind kind = Kind::Move;
    Ref<Tracked> owner;  // the object or component whose death drops the tween
    Object* object = nullptr;
    Color* color = nullptr;  // for fades: lives inside the owner
    Ease easing = kDefaultEase;
    float duration = 0;
    double elapsed = 0;  // seconds; double so that sixty frames of 1/60 s make a whole second
    Vec3 from, to;       // positions, or alphas in x
    float jumpHeight = 0;
    int jumps = 1;
    Quat startRotation;
    Vec3 strength;          // degrees per axis
    int vibrato = 10;       // shakes per second
    float randomness = 90;  // degrees
    bool fadeOut = true;
    std::vector<Quat> shakePoints;  // drawn when the shake starts
    std::function<void()> onComplete;
    bool killed = false;
};

namespace tween {

// World position to target.
Tween& moveTo(Object& object, Vec3 target, float seconds);
// Arcs to the target in `jumps` hops of the given height.
Tween& jumpTo(Object& object, Vec3 target, float height, int jumps, float seconds);
// Shakes the local rotation and ends where it started.
Tween& shakeRotation(Object& object, float seconds, Vec3 strengthDegrees, int vibrato,
                     float randomnessDegrees, bool fadeOut);
// Fades the alpha of a colour that lives in the owner component (an image's colour).
Tween& fadeTo(Component& owner, Color& color, float alpha, float seconds);

}  // namespace tween

}  // namespace rs
