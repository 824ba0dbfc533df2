/*
 * Recomputes the marker from the last blow every frame, so a new blow restarts the fade and
 * turning the view moves a fading mark to another edge.
 */
#include "character/HurtMarker.h"

#include <cmath>

#include "core/time.h"

namespace rs {

namespace {

Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}

}  // namespace

// The order must match Side after None: show() pairs index i with the value i + 1.
std::array<Image*, 4> HurtMarker::markers() const {
    return {left.get(), right.get(), ahead.get(), behind.get()};
}

void HurtMarker::onStarted() {
    auto m = markers();
    // Scene opacities must be read before show() zeroes them, or no marker could light again.
    for (std::size_t i = 0; i < m.size(); ++i)
        if (m[i]) opacity_[i] = m[i]->color.a;
    show(Side::None, 0);
}

void HurtMarker::frameTick() {
    const Health* h = playerHealth.get();
    // A zero showSeconds leaves here, before the division below; at 1 second, an age of 0.25 gives
    // strength 0.75.
    if (!h || h->lastBlow().count == 0 || showSeconds <= 0) return show(Side::None, 0);
    double age = gameTime() - h->lastBlow().at;
    if (age >= showSeconds) return show(Side::None, 0);
    show(sideOf(h->lastBlow().origin), 1 - static_cast<float>(age) / showSeconds);
}

HurtMarker::Side HurtMarker::sideOf(Vec3 origin) const {
    const Object* v = view.get();
    if (!v) return Side::None;
    Vec3 to = flat(origin - v->position());
    // The view's right axis stays level while it only turns and pitches; its forward on the
    // ground is the right axis turned a quarter.
    Vec3 r = flat(v->right()).normalized();
    // Right (1, 0, 0) gives ahead (0, 0, 1).
    Vec3 f{-r.z, 0, r.x};
    float across = dot(to, r), along = dot(to, f);
    // An origin straight above or below has no side.
    if (std::abs(across) < 1e-4f && std::abs(along) < 1e-4f) return Side::None;
    if (std::abs(across) >= std::abs(along)) return across < 0 ? Side::Left : Side::Right;
    return along > 0 ? Side::Ahead : Side::Behind;
}

void HurtMarker::show(Side side, float strength) {
    showing_ = side;
    auto m = markers();
    for (std::size_t i = 0; i < m.size(); ++i)
        if (m[i])
            m[i]->color.a =
                static_cast<int>(side) == static_cast<int>(i) + 1 ? opacity_[i] * strength : 0;
}

}  // namespace rs
