#include "autopilot/RunAutopilot.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <optional>

#include "autopilot/ViewAngles.h"
#include "core/input.h"
#include "core/physics.h"
#include "core/random.h"
#include "core/render.h"
#include "core/scene.h"
#include "core/time.h"
#include "core/ui.h"

namespace rs {

namespace {

constexpr float kAimHeight = 0.9f;   // world units above an enemy's feet: its chest
constexpr float kHeadHeight = 1.5f;  // and its head
constexpr float kSteepest = 0.7f;    // the tangent of the steepest look down at a body: 35 degrees
constexpr double kMenuPause = 0.5;   // seconds on the menu before pressing start
constexpr double kGrenadeSeconds = 3;   // give up on a throw that did not happen
constexpr float kSightRadius = 0.001f;  // world units: the eye's ray is a line, as the gun's is

bool loaded(std::string_view name) {
    for (const auto& s : scenes::loaded())
        if (s.name == name) return true;
    return false;
}

// The chest, or higher up the body when the enemy stands so close that its chest lies steeply
// below the view: the view cannot look straight down, and would swing round looking for it.
Vec3 aimPoint(const Object& eye, const Object& enemy) {
    Vec3 feet = enemy.position(), from = eye.position();
    float flat = std::hypot(feet.x - from.x, feet.z - from.z);
    float height = std::clamp(from.y - feet.y - flat * kSteepest, kAimHeight, kHeadHeight);
    return feet + Vec3{0, height, 0};
}

}  // namespace

RunAutopilot::RunAutopilot(RunProbe probe, std::ostream& out, RunAutopilotSettings settings)
    : Autopilot(out, settings.idle ? "idle" : "autoplay"),
      probe_(std::move(probe)),
      settings_(std::move(settings)),
      aimRandom_(settings_.seed) {}

float RunAutopilot::aimError(float bound) {
    return seededError(aimRandom_, bound);
}

void RunAutopilot::afterFrame() {
    if (finished_) return;
    countKills();
    if (probe_.gameOver && probe_.gameOver()) return finish();
    if (settings_.idle) return;
    bool onMenu = loaded(settings_.menuScene);
    if (onMenu && !pressedStart_) {
        double now = unscaledTime();
        if (menuSince_ < 0) menuSince_ = now;
        if (now - menuSince_ >= kMenuPause)
            pressedStart_ = input::feed::tapUiButton(settings_.startButton);
        return;
    }
    if (onMenu) outOfGrenades_ = false;
    if (!onMenu) pressedStart_ = false, menuSince_ = -1;
    drive();
}

void RunAutopilot::countKills() {
    // A kill retags the enemy and leaves the body in the scene for a while.
    for (auto& r : tracked_)
        if (Object* o = r.get(); o && o->tag == settings_.deadTag) ++kills_, bodies_.push_back(r);
    tracked_.clear();
    for (Object* o : findAllWithTag(settings_.enemyTag)) tracked_.emplace_back(o);
}

void RunAutopilot::drive() {
    Camera* camera = render::mainCamera();
    if (!camera || timeScale() <= 0) return liftFinger();
    Object& eye = camera->object();
    bool person = settings_.reactionSeconds > 0;
    Object* target = nullptr;
    if (person) {
        remember(*camera);
        target = personsTarget();
    } else {
        Object* nearest = nullptr;
        float best = 1e30f;
        for (Object* o : findAllWithTag(settings_.enemyTag))
            if (float d = distance(o->position(), eye.position()); d < best) best = d, nearest = o;
        target = perfectTarget(nearest);
    }
    if (!target) {
        if (!grenadeInHand_) liftFinger();
        return;
    }
    if (!grenadeInHand_ && !outOfGrenades_ && groupAround(*target)) takeGrenade();
    aimAt(eye, *target);
}

// The open picker shows the grenades left beside the slot; with none, it is closed again and
// not opened for a grenade for the rest of the run.
void RunAutopilot::takeGrenade() {
    input::feed::tapUiButton(settings_.weaponMenuButton);
    Object* stock = findObject(settings_.grenadeStock);
    Label* label = stock ? stock->component<Label>() : nullptr;
    if (label && label->text == "0") {
        outOfGrenades_ = true;
        input::feed::tapUiButton(settings_.weaponMenuButton);
        return;
    }
    grenadeInHand_ = input::feed::tapUiButton(settings_.grenadeSlot);
    grenadeSince_ = unscaledTime();
}

// Perfect play turns to the nearest enemy the moment it is the nearest.
Object* RunAutopilot::perfectTarget(Object* nearest) {
    if (nearest != target_.get()) target_ = Ref<Object>(nearest), looked_ = false;
    return nearest;
}

// A person picks at each look, a reaction time apart, the nearest enemy the screen showed it a
// reaction time before; between looks the thumb finishes the flick it began, unless the target
// falls. An enemy it lost sight of is still its target until another is seen.
Object* RunAutopilot::personsTarget() {
    Object* held = target_.get();
    bool alive = held && held->tag == settings_.enemyTag;
    if (alive && looked_ && unscaledTime() - lookedAt_ < settings_.reactionSeconds) return held;
    Object* best = nullptr;
    float bestDistance = 1e30f;
    if (const Sight* sight = sightToActOn())
        for (const auto& [enemy, chest] : sight->enemies)
            if (Object* o = enemy.get(); o && o->tag == settings_.enemyTag)
                if (float d = distance(chest, sight->eye); d < bestDistance)
                    bestDistance = d, best = o;
    if (!best) return alive ? held : nullptr;
    if (best != held) target_ = Ref<Object>(best), looked_ = false;
    return best;
}

void RunAutopilot::remember(const Camera& camera) {
    const Object& eye = camera.object();
    double now = unscaledTime();
    Sight sight{now, eye.position(), {}};
    for (Object* o : findAllWithTag(settings_.enemyTag)) {
        std::optional<Vec3> part = partInView(camera, *o);
        if (part || (probe_.hudShows && probe_.hudShows(*o)))
            sight.enemies.emplace_back(Ref<Object>(o), part.value_or(aimPoint(eye, *o)));
    }
    seen_.push_back(std::move(sight));
    // Keep the newest sight that is a whole reaction time old, and all after it.
    while (seen_.size() > 1 && seen_[1].at <= now - settings_.reactionSeconds) seen_.pop_front();
}

const RunAutopilot::Sight* RunAutopilot::sightToActOn() const {
    if (seen_.empty() || seen_.front().at > unscaledTime() - settings_.reactionSeconds)
        return nullptr;  // the run has not been watched for a reaction time yet
    return &seen_.front();
}

// The part of the enemy to aim at that nothing but other enemies and the fallen hides from the
// eye: its chest, else its head (over a low cover), else nothing.
std::optional<Vec3> RunAutopilot::partInLine(const Object& eye, const Object& enemy) const {
    Vec3 feet = enemy.position();
    for (Vec3 part : {aimPoint(eye, enemy), feet + Vec3{0, kHeadHeight, 0}})
        if (clearLine(eye.position(), part, enemy)) return part;
    return std::nullopt;
}

// A part in line that is also inside the camera's view: what a person sees of the enemy.
std::optional<Vec3> RunAutopilot::partInView(const Camera& camera, const Object& enemy) const {
    const Object& eye = camera.object();
    std::optional<Vec3> part = partInLine(eye, enemy);
    if (!part) return std::nullopt;
    Vec3 d = *part - eye.position();
    float ahead = dot(d, eye.forward()), across = dot(d, eye.right()), up = dot(d, eye.up());
    float tanUp = std::tan(camera.fieldOfView * 0.5f * kDegToRad);
    float tanAcross = tanUp * camera.aspect();
    if (ahead <= 0 || std::abs(across) > ahead * tanAcross || std::abs(up) > ahead * tanUp)
        return std::nullopt;
    return part;
}

bool RunAutopilot::clearLine(Vec3 from, Vec3 to, const Object& enemy) const {
    Vec3 d = to - from;
    float far = d.length();
    if (far < 1e-4f) return true;
    for (const Hit& hit : physics::sphereCastEvery({from, d / far}, kSightRadius, far)) {
        const Object* o = hit.object.get();
        bool fallen = std::any_of(bodies_.begin(), bodies_.end(),
                                  [o](const Ref<Object>& b) { return b.get() == o; });
        if (!o || o == &enemy || o->tag == settings_.enemyTag || fallen) continue;
        if (hit.distance < far) return false;
    }
    return true;
}

// Perfect play aims at where the target is now; a person aims at where it saw it a reaction
// time before the look, and looks again only a reaction time later. A target the screen did
// not show then leaves the last flick standing.
Vec2 RunAutopilot::aimedAngles(Object& eye, Object& target, Vec2 have) {
    if (settings_.reactionSeconds <= 0) return anglesOf(aimPoint(eye, target) - eye.position());
    double now = unscaledTime();
    if (looked_ && now - lookedAt_ < settings_.reactionSeconds) return flick_;
    const Sight* sight = sightToActOn();
    const Vec3* chest = nullptr;
    if (sight)
        for (const auto& [enemy, at] : sight->enemies)
            if (enemy.get() == &target) chest = &at;
    if (!chest) {
        lookedAt_ = now;
        return looked_ ? flick_ : have;
    }
    Vec2 seen = anglesOf(*chest - sight->eye);
    Vec2 turn{wrapDegrees(seen.x - have.x), seen.y - have.y};
    auto miss = [&](float degrees) {
        float e = settings_.aimErrorDegrees + std::abs(degrees) * settings_.aimErrorShare;
        return aimError(e);
    };
    flick_ = {have.x + turn.x + miss(turn.x), have.y + turn.y + miss(turn.y)};
    looked_ = true;
    lookedAt_ = now;
    return flick_;
}

// Perfect play counts where the enemies are; a person counts those it saw round the target.
bool RunAutopilot::groupAround(const Object& target) const {
    int near = 0;
    if (settings_.reactionSeconds <= 0) {
        for (Object* o : findAllWithTag(settings_.enemyTag))
            if (distance(o->position(), target.position()) < settings_.groupRadius) ++near;
        return near >= settings_.groupSize;
    }
    const Sight* sight = sightToActOn();
    if (!sight) return false;
    const Vec3* centre = nullptr;
    for (const auto& [enemy, chest] : sight->enemies)
        if (enemy.get() == &target) centre = &chest;
    if (!centre) return false;
    for (const auto& [enemy, chest] : sight->enemies)
        if (distance(chest, *centre) < settings_.groupRadius) ++near;
    return near >= settings_.groupSize;
}

void RunAutopilot::aimAt(Object& eye, Object& target) {
    Vec2 have = anglesOf(eye.forward());
    Vec2 want = aimedAngles(eye, target, have);
    // Learn how far a pixel turns the view from the last drag, whatever the look controller's
    // sensitivity is: a finger learns the same way.
    if (haveAngles_ && std::abs(lastDrag_.x) > 4) {
        float turned = wrapDegrees(have.x - lastAngles_.x) / lastDrag_.x;
        if (turned > 0.005f && turned < 5)
            degreesPerPixel_ = degreesPerPixel_ * 0.7f + turned * 0.3f;
    }
    float yawError = wrapDegrees(want.x - have.x), pitchError = want.y - have.y;
    auto drag = [&](float degrees) {
        return std::clamp(degrees / degreesPerPixel_ * 0.6f, -settings_.maxDragPixels,
                          settings_.maxDragPixels);
    };
    // Dragging up looks up: screen y grows upwards while pitch grows downwards.
    Vec2 move{drag(yawError), -drag(pitchError)};
    if (settings_.reactionSeconds > 0) {
        // A thumb sweeps only so fast.
        float most = settings_.turnDegreesPerSecond * unscaledFrameDelta() / degreesPerPixel_;
        if (float length = std::hypot(move.x, move.y); length > most) move = move * (most / length);
    }
    bool aimed = std::hypot(yawError, pitchError) < settings_.aimedDegrees;
    double now = unscaledTime();
    if (grenadeInHand_ && fingerDown_ && (aimed || now - grenadeSince_ > kGrenadeSeconds)) {
        liftFinger();  // lifting the finger throws
        grenadeInHand_ = false;
        input::feed::tapUiButton(settings_.weaponMenuButton);
        input::feed::tapUiButton(settings_.pistolSlot);
        return;
    }
    placeFinger();
    finger_ = finger_ + move;
    input::feed::movePointer(finger_);
    lastDrag_ = move;
    lastAngles_ = have;
    haveAngles_ = true;
    // A finger that nears the edge of the screen is lifted and put down again near the middle
    // (never while holding a grenade, which the lift would throw).
    float w = static_cast<float>(render::screenWidth()),
          h = static_cast<float>(render::screenHeight());
    if (!grenadeInHand_ && (finger_.x < w * 0.2f || finger_.x > w * 0.8f || finger_.y < h * 0.25f ||
                            finger_.y > h * 0.75f))
        liftFinger();
}

void RunAutopilot::placeFinger() {
    if (fingerDown_) return;
    // Right of the crosshair and clear of the HUD, where the run has no buttons.
    finger_ = {render::screenWidth() * 0.6f, render::screenHeight() * 0.5f};
    input::feed::pointer(true, finger_);
    fingerDown_ = true;
    haveAngles_ = false;
}

void RunAutopilot::liftFinger() {
    if (!fingerDown_) return;
    input::feed::pointer(false, finger_);
    fingerDown_ = false;
    haveAngles_ = false;
}

std::string RunAutopilot::counts() const {
    bool clear = probe_.allLevelsClear && probe_.allLevelsClear();
    return "levels " + std::to_string(probe_.levelsTaken ? probe_.levelsTaken() : 0) + ", kills " +
           std::to_string(kills_) + ", score " + std::to_string(probe_.score ? probe_.score() : 0) +
           (clear ? ", all levels clear" : "");
}

void RunAutopilot::finish() {
    liftFinger();
    finished_ = true;
    printSummary("");
    scenes::quit();
}

}  // namespace rs
