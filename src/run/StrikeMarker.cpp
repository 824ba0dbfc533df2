/*
 * Lights the screen edge that faces an enemy's strike and fades it out. strikeFrom passes the
 * striker to the enabled markers; each picks a side and stores striker and game time in lit, and
 * frameTick turns the age of that entry into alpha and visibility. The list of markers is shared
 * by the class and follows enabling, disabling and destruction.
 */
#include "run/StrikeMarker.h"

#include <algorithm>
#include <cmath>

#include "core/math.h"
#include "core/render.h"
#include "core/time.h"
#include "core/ui.h"

namespace rs {

std::vector<StrikeMarker*>& StrikeMarker::live() {
    static std::vector<StrikeMarker*> markers;
    return markers;
}

// Erasing a marker that onDisabled already took out does nothing; this keeps a dead pointer out of
// the list in any case.
StrikeMarker::~StrikeMarker() {
    std::erase(live(), this);
}

void StrikeMarker::onEnabled() {
    // A marker listed twice would handle each strike twice.
    if (std::find(live().begin(), live().end(), this) == live().end()) live().push_back(this);
}

void StrikeMarker::onDisabled() {
    std::erase(live(), this);
}

void StrikeMarker::onStarted() {
    for (int s = 0; s < 4; ++s)
        if (Object* o = sideObject(static_cast<StrikeSide>(s))) o->setActive(false);
}

void StrikeMarker::strikeFrom(Object& striker) {
    // A copy: a marker may be switched off by what its strike sets off.
    std::vector<StrikeMarker*> markers = live();
    for (StrikeMarker* m : markers) m->strike(striker);
}

Object* StrikeMarker::sideObject(StrikeSide side) const {
    switch (side) {
        case StrikeSide::Ahead:
            return ahead.get();
        case StrikeSide::Right:
            return right.get();
        case StrikeSide::Behind:
            return behind.get();
        case StrikeSide::Left:
            return left.get();
    }
    return nullptr;
}

// With aheadDegrees 45 and a view along +z, a point 3 right and 1 ahead is at about 72 degrees, so
// Right; 1 right and 3 back is at about 162, past 135, so Behind.
StrikeSide StrikeMarker::sideOf(Vec3 point) const {
    Camera* camera = render::mainCamera();
    if (!camera) return StrikeSide::Ahead;
    const Object& eye = camera->object();
    Vec3 d = point - eye.position();
    Vec3 f = eye.forward();
    if (std::hypot(f.x, f.z) < 1e-4f) f = eye.up();  // looking straight down
    // The difference of two headings can pass half a turn: 170 minus -170 is 340, which the loops
    // bring to -20.
    float turn = (std::atan2(d.x, d.z) - std::atan2(f.x, f.z)) * kRadToDeg;
    while (turn > 180) turn -= 360;
    while (turn < -180) turn += 360;
    if (std::abs(turn) <= aheadDegrees) return StrikeSide::Ahead;
    if (std::abs(turn) >= 180 - aheadDegrees) return StrikeSide::Behind;
    return turn > 0 ? StrikeSide::Right : StrikeSide::Left;
}

void StrikeMarker::strike(Object& striker) {
    StrikeSide side = sideOf(striker.position());
    lit[static_cast<std::size_t>(side)] = {Ref<Object>(&striker), gameTime()};
}

void StrikeMarker::frameTick() {
    double now = gameTime();
    for (int s = 0; s < 4; ++s) {
        Object* o = sideObject(static_cast<StrikeSide>(s));
        if (!o) continue;
        Lit& l = lit[static_cast<std::size_t>(s)];
        // A side never lit gets the full age and stays dark. Subtracting its -1 instead would
        // light it at game time 0 if showSeconds were above 1.
        double age = l.at < 0 ? showSeconds : now - l.at;
        bool shown = age < showSeconds;
        // Clearing the entry also drops the striker, so strikeMarkerShows stops reporting it.
        if (!shown) l = Lit{};
        if (Image* image = o->component<Image>(); image && shown)
            image->color.a = 1 - static_cast<float>(age / std::max(showSeconds, 1e-3f));
        if (o->isActive() != shown) o->setActive(shown);
    }
}

}  // namespace rs
