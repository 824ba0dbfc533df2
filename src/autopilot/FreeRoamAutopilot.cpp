#include "autopilot/FreeRoamAutopilot.h"

#include <algorithm>
#include <cmath>
#include <iomanip>

#include "autopilot/ViewAngles.h"
#include "core/input.h"
#include "core/log.h"
#include "core/physics.h"
#include "core/random.h"
#include "core/render.h"
#include "core/scene.h"
#include "core/time.h"

namespace rs {

namespace {

constexpr const char* kWeaponButtons[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
constexpr double kSwitchSeconds = 3;   // give up on a weapon button that starts no switch
constexpr double kThrowSeconds = 4;    // give up on a throw that did not happen
constexpr double kThrowPause = 6;      // after a throw, time for the blast to do its work
constexpr float kThrowAimDegrees = 3;  // off the target by less than this, the grenade goes
constexpr double kStuckSeconds = 1;    // walking without getting anywhere this long: jump
constexpr double kWanderSeconds = 20;  // a wander point not reached by then is dropped
constexpr float kMapHalfSize = 55;     // wander points are drawn within this of the centre
constexpr float kEyeReach = 0.5f;      // the crosshair ray starts this far ahead of the eye
constexpr float kClosest = 3;          // world units: the nearest it walks up to a target

float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}

}  // namespace

FreeRoamAutopilot::FreeRoamAutopilot(FreeRoamProbe probe, std::ostream& out,
                                     FreeRoamAutopilotSettings settings)
    : Autopilot(out),
      probe_(std::move(probe)),
      settings_(std::move(settings)),
      ownRandom_(settings_.seed) {}

float FreeRoamAutopilot::aimError(float bound) {
    return seededError(ownRandom_, bound);
}

void FreeRoamAutopilot::perceive(const FreeRoamSeen& seen, Object& eye) {
    double now = gameTime();
    bool glance = now >= nextGlance_;
    if (glance) nextGlance_ = now + settings_.minimapGlanceSeconds * (1 + aimError(1.0f / 3));
    onScreen_.clear();
    for (const EnemySeen& e : seen.enemies) {
        if (!e.alive || !e.body) continue;
        bool screen = onScreen(eye, *e.body);
        if (screen) onScreen_.push_back(e.body);
        if (screen || (glance && onMinimap(eye, *e.body))) perceived(e.body.get());
    }
    if (seen.blows <= blowsHeard_) return;
    blowsHeard_ = seen.blows;
    // The marker shows only a side: the enemy nearest to it is the one turned to.
    Object* striker = nullptr;
    float best = 1e30f;
    for (const EnemySeen& e : seen.enemies)
        if (e.alive && e.body)
            if (float d = distance(e.body->position(), seen.blowFrom); d < best)
                best = d, striker = e.body.get();
    if (striker) perceived(striker), striker_ = Ref<Object>(striker), struckAt_ = now;
}

// The minimap turns with the view: its square reaches minimapReach ahead, behind and to
// either side of where the view points.
bool FreeRoamAutopilot::onMinimap(Object& eye, const Object& enemy) const {
    Vec3 f = flat(eye.forward());
    if (f.length() < 1e-3f) f = {0, 0, 1};
    f = f.normalized();
    Vec3 d = flat(enemy.position() - eye.position());
    float ahead = dot(d, f), side = d.x * f.z - d.z * f.x;
    return std::abs(ahead) <= settings_.minimapReach && std::abs(side) <= settings_.minimapReach;
}

// What a person fights first: an enemy on the screen now, or the one that just struck it.
bool FreeRoamAutopilot::threat(const Object* enemy) const {
    if (striker_.get() == enemy && gameTime() - struckAt_ <= settings_.blowSeconds) return true;
    return std::any_of(onScreen_.begin(), onScreen_.end(),
                       [&](const Ref<Object>& o) { return o.get() == enemy; });
}

void FreeRoamAutopilot::perceived(Object* enemy) {
    bool already = std::any_of(shown_.begin(), shown_.end(),
                               [&](const auto& s) { return s.first.get() == enemy; });
    if (!already) shown_.emplace_back(Ref<Object>(enemy), gameTime());
}

bool FreeRoamAutopilot::noticed(const Object* enemy) const {
    if (!person()) return true;
    double now = gameTime();
    return std::any_of(shown_.begin(), shown_.end(), [&](const auto& s) {
        return s.first.get() == enemy && now - s.second >= settings_.reactionSeconds;
    });
}

bool FreeRoamAutopilot::onScreen(Object& eye, Object& enemy) const {
    const Camera* camera = eye.component<Camera>();
    if (!camera) return false;
    Vec3 d = enemy.position() + Vec3{0, settings_.aimHeight, 0} - eye.position();
    float ahead = dot(d, eye.forward());
    if (ahead <= 0) return false;
    float halfHigh = std::tan(camera->fieldOfView * 0.5f * kDegToRad);
    float halfWide = halfHigh * camera->aspect();
    if (std::abs(dot(d, eye.right())) > ahead * halfWide) return false;
    if (std::abs(dot(d, eye.up())) > ahead * halfHigh) return false;
    return inSight(eye, enemy);
}

// A flick sends the view to where the target stands, off its mark; the next look comes a
// reaction time later, so a target that moves meanwhile is missed until then.
Vec2 FreeRoamAutopilot::flick(Object& eye, Vec3 at, Vec2 have) {
    double now = gameTime();
    Object* target = target_.get();
    if (flickAt_ == target && now - lookedAt_ < settings_.reactionSeconds) return flick_;
    Vec2 seen = anglesOf(at - eye.position());
    Vec2 turn{wrapDegrees(seen.x - have.x), seen.y - have.y};
    auto miss = [&](float degrees) {
        return aimError(settings_.aimErrorDegrees + std::abs(degrees) * settings_.aimErrorShare);
    };
    flick_ = {have.x + turn.x + miss(turn.x), have.y + turn.y + miss(turn.y)};
    flickAt_ = target;
    lookedAt_ = now;
    return flick_;
}

float FreeRoamAutopilot::turnLimit() const {
    if (!person()) return settings_.maxTurnDegrees;
    return std::min(settings_.maxTurnDegrees, settings_.turnDegreesPerSecond * frameDelta());
}

void FreeRoamAutopilot::afterFrame() {
    if (finished_) return;
    FreeRoamSeen seen = probe_ ? probe_() : FreeRoamSeen{};
    if (!seen.player || !seen.eye) return letGo();  // not on a free-roam map (yet)
    health_ = seen.health;
    lowest_ = std::min(lowest_, seen.health);
    count(seen);
    if (seen.health < 1) return finish();
    bool anyAlive = std::any_of(seen.enemies.begin(), seen.enemies.end(),
                                [](const EnemySeen& e) { return e.alive && e.body; });
    if (!known_.empty() && !anyAlive) return finish();
    decide(seen);
}

void FreeRoamAutopilot::count(const FreeRoamSeen& seen) {
    for (const EnemySeen& e : seen.enemies) {
        if (!e.body) continue;
        auto it = std::find_if(known_.begin(), known_.end(),
                               [&](const Ref<Object>& k) { return k.get() == e.body.get(); });
        std::size_t i = static_cast<std::size_t>(it - known_.begin());
        if (it == known_.end()) known_.push_back(e.body), dead_.push_back(false);
        if (!e.alive && !dead_[i]) dead_[i] = true, ++kills_;
    }
    // A pickup that is gone was picked up: nothing else takes them off the map.
    auto gone = std::remove_if(pickupsSeen_.begin(), pickupsSeen_.end(),
                               [](const Ref<Object>& p) { return !p; });
    pickups_ += static_cast<int>(pickupsSeen_.end() - gone);
    pickupsSeen_.erase(gone, pickupsSeen_.end());
    for (const auto* list : {&seen.ammoBoxes, &seen.aidKits})
        for (const Ref<Object>& p : *list)
            if (p && std::none_of(pickupsSeen_.begin(), pickupsSeen_.end(),
                                  [&](const Ref<Object>& k) { return k.get() == p.get(); }))
                pickupsSeen_.push_back(p);
    // Shots: the bullets the weapon in hand lost while its spare magazines stayed as they were
    // (a reload changes both).
    if (seen.inHand >= 0) {
        const WeaponSeen& w = seen.weapons[static_cast<std::size_t>(seen.inHand)];
        if (seen.inHand == lastInHand_ && w.magazines == lastMagazines_ && w.bullets < lastBullets_)
            shots_ += lastBullets_ - w.bullets, shotsBy_[w.name] += lastBullets_ - w.bullets;
        lastBullets_ = w.bullets, lastMagazines_ = w.magazines;
    }
    lastInHand_ = seen.inHand;
}

void FreeRoamAutopilot::decide(const FreeRoamSeen& seen) {
    Object& body = *seen.player;
    Object& eye = *seen.eye;
    if (timeScale() <= 0) return letGo();
    if (person()) perceive(seen, eye);
    chooseTarget(seen, body);
    goal_ = chooseGoal(seen, body, eye);
    Held held = handleWeapons(seen, eye);
    std::optional<Vec3> look;
    if (Object* t = target_.get()) look = t->position() + Vec3{0, settings_.aimHeight, 0};
    aim(eye, look);
    walk(body, eye);
    feed(held);
}

void FreeRoamAutopilot::chooseTarget(const FreeRoamSeen& seen, Object& body) {
    double now = gameTime();
    Object* current = target_.get();
    bool currentAlive = false;
    for (const EnemySeen& e : seen.enemies)
        if (e.body.get() == current) currentAlive = e.alive;
    if (currentAlive && now - targetChosen_ < settings_.replanSeconds) return;
    targetChosen_ = now;
    auto candidate = [&](const EnemySeen& e) { return e.alive && e.body && noticed(e.body.get()); };
    bool threatened =
        person() && std::any_of(seen.enemies.begin(), seen.enemies.end(), [&](const EnemySeen& e) {
            return candidate(e) && threat(e.body.get());
        });
    Object* best = nullptr;
    float bestLength = 1e30f;
    for (const EnemySeen& e : seen.enemies) {
        if (!candidate(e) || (threatened && !threat(e.body.get()))) continue;
        float len = walkLength(body.position(), e.body->position());
        if (len < bestLength) bestLength = len, best = e.body.get();
    }
    if (best) lastNoticed_ = now;
    if (best != current) engage_ = settings_.engageDistance, unhurtSince_ = -1;
    target_ = Ref<Object>(best);
}

float FreeRoamAutopilot::walkLength(Vec3 from, Vec3 to) const {
    auto path = navigation::findPath(from, to);
    if (!path || !path->complete) return distance(from, to);
    return path->length();
}

std::optional<Vec3> FreeRoamAutopilot::chooseGoal(const FreeRoamSeen& seen, Object& body,
                                                  Object& eye) {
    auto nearest = [&](const std::vector<Ref<Object>>& list) -> std::optional<Vec3> {
        std::optional<Vec3> best;
        float bestLength = 1e30f;
        for (const Ref<Object>& p : list) {
            if (!p) continue;
            float len = walkLength(body.position(), p->position());
            if (len < bestLength) bestLength = len, best = p->position();
        }
        return best;
    };
    if (!person())
        if (auto back = backAway(seen, body)) return back;
    std::optional<Vec3> pickup;
    if (seen.health < settings_.lowHealth) pickup = nearest(seen.aidKits);
    bool noSpare = std::none_of(seen.weapons.begin(), seen.weapons.end(), [&](const WeaponSeen& w) {
        return w.name != settings_.grenade && (w.unlimited || w.magazines > 0);
    });
    if (!pickup && noSpare && !seen.weapons.empty()) pickup = nearest(seen.ammoBoxes);
    if (pickup && stillWorthIt(*pickup)) return pickup;
    if (Object* t = target_.get()) {
        int health = 0;
        for (const EnemySeen& e : seen.enemies)
            if (e.body.get() == t) health = e.health;
        // Gunfire that does not hurt the target means it stands beyond the gun's reach: step
        // closer, halving the distance each time, down to a few paces.
        double now = gameTime();
        bool gunfire = held_.fire && grenadeFrom_ < 0;
        if (!gunfire || unhurtSince_ < 0 || health < targetHealthMark_) unhurtSince_ = now;
        targetHealthMark_ = health;
        if (now - unhurtSince_ > settings_.unhurtSeconds)
            engage_ = std::max(kClosest, engage_ * 0.5f), unhurtSince_ = now;
        float d = distance(eye.position(), t->position());
        float reach =
            engage_ < settings_.engageDistance ? engage_ : std::max(engage_, standOff(seen));
        if (d <= reach && inSight(eye, *t)) return std::nullopt;
        return t->position();
    }
    if (!known_.empty() && !person()) return std::nullopt;
    if (person() && gameTime() - lastNoticed_ > settings_.searchSeconds)
        if (auto hideout = nearestStanding(seen, body)) return hideout;
    return wanderPoint(body.position());
}

std::optional<Vec3> FreeRoamAutopilot::nearestStanding(const FreeRoamSeen& seen,
                                                       Object& body) const {
    std::optional<Vec3> best;
    float bestLength = 1e30f;
    for (const EnemySeen& e : seen.enemies) {
        if (!e.alive || !e.body) continue;
        float len = walkLength(body.position(), e.body->position());
        if (len < bestLength) bestLength = len, best = e.body->position();
    }
    return best;
}

// Away from the nearest enemy it knows of within keepAway, to the ground the mesh has there;
// none when no enemy is that near or no ground behind is walkable.
std::optional<Vec3> FreeRoamAutopilot::backAway(const FreeRoamSeen& seen, Object& body) const {
    Vec3 at = body.position();
    const Object* nearest = nullptr;
    float best = settings_.keepAway;
    for (const EnemySeen& e : seen.enemies)
        if (e.alive && e.comes && e.body && noticed(e.body.get()))
            if (float d = flatDistance(at, e.body->position()); d < best)
                best = d, nearest = e.body.get();
    if (!nearest) return std::nullopt;
    Vec3 away = flat(at - nearest->position());
    away = away.length() > 1e-3f ? away.normalized() : flat(-body.forward()).normalized();
    auto ground = navigation::nearestPoint(at + away * settings_.backStep, settings_.backStep);
    if (!ground || flatDistance(*ground, nearest->position()) <= best) return std::nullopt;
    return ground;
}

// A pickup the walk has not reached in a long while lies where the path does not lead (a ledge,
// a wedge): it is left alone for as long again, and the fight goes on.
bool FreeRoamAutopilot::stillWorthIt(Vec3 pickup) {
    double now = gameTime();
    if (now < pickupsOffUntil_) return false;
    if (!pickupGoal_ || flatDistance(*pickupGoal_, pickup) > 0.5f)
        pickupGoal_ = pickup, pickupSince_ = now;
    if (now - pickupSince_ <= kWanderSeconds) return true;
    pickupsOffUntil_ = now + kWanderSeconds;
    pickupGoal_.reset();
    return false;
}

std::optional<Vec3> FreeRoamAutopilot::wanderPoint(Vec3 from) {
    double now = gameTime();
    if (wander_ && now - wanderSince_ > kWanderSeconds) wander_.reset();
    if (!wander_)
        for (int tries = 0; tries < 8 && !wander_; ++tries) {
            Vec3 p = person() ? Vec3{aimError(kMapHalfSize), 0, aimError(kMapHalfSize)}
                              : Vec3{randomFloat(-kMapHalfSize, kMapHalfSize), 0,
                                     randomFloat(-kMapHalfSize, kMapHalfSize)};
            auto on = navigation::nearestPoint(p, 3);
            auto path = on ? navigation::findPath(from, *on) : std::nullopt;
            if (path && path->complete) wander_ = on, wanderSince_ = now;
        }
    return wander_;
}

void FreeRoamAutopilot::walk(Object& body, Object& eye) {
    double now = gameTime();
    Vec3 at = body.position();
    jump_ = false;
    auto stand = [&] {
        input::feed::axis("Horizontal", 0);
        input::feed::axis("Vertical", 0);
        stuckSince_ = -1;
    };
    if (!goal_) return stand();
    if (now - planned_ >= settings_.replanSeconds || flatDistance(*goal_, plannedGoal_) > 1) {
        auto path = navigation::findPath(at, *goal_);
        path_ = path ? *path : navigation::Path{};
        corner_ = path_.corners.empty() ? 0 : 1;
        planned_ = now;
        plannedGoal_ = *goal_;
    }
    while (corner_ + 1 < path_.corners.size() &&
           flatDistance(at, path_.corners[corner_]) < settings_.waypointRadius)
        ++corner_;
    Vec3 next = corner_ < path_.corners.size() ? path_.corners[corner_] : *goal_;
    bool last = corner_ + 1 >= path_.corners.size();
    if (last && flatDistance(at, next) < 0.3f) {
        if (wander_ && flatDistance(*wander_, *goal_) < 0.5f) wander_.reset();
        return stand();
    }
    Vec3 d = flat(next - at).normalized();
    Vec3 f = flat(eye.forward()).normalized(), r = flat(eye.right()).normalized();
    // The controller walks along the camera's forward laid on the ground, which shortens with
    // the pitch: the forward push is lengthened to match.
    float pitch = std::clamp(std::abs(anglesOf(eye.forward()).y), 0.0f, 70.0f) * kDegToRad;
    float v = dot(d, f) / std::cos(pitch), h = dot(d, r);
    float big = std::max({std::abs(v), std::abs(h), 1e-3f});
    input::feed::axis("Horizontal", h / big);
    input::feed::axis("Vertical", v / big);
    // Held against something: a jump gets over a kerb, a new plan round the rest.
    if (flatDistance(at, lastPosition_) > 0.05f || stuckSince_ < 0) stuckSince_ = now;
    jump_ = now - stuckSince_ > kStuckSeconds;
    if (jump_) stuckSince_ = now, planned_ = -1e9;
    lastPosition_ = at;
}

void FreeRoamAutopilot::aim(Object& eye, std::optional<Vec3> at) {
    Vec2 have = anglesOf(eye.forward());
    // Learn how far a unit of the look axes turns the view from the last turn made.
    if (haveAngles_ && std::abs(lastFed_.x) > 0.2f) {
        float turned = wrapDegrees(have.x - lastAngles_.x) / lastFed_.x;
        if (turned > 0.05f && turned < 20) sensitivity_ = sensitivity_ * 0.7f + turned * 0.3f;
    }
    Vec2 want = have;
    if (at && person()) {
        want = flick(eye, *at, have);
    } else if (at) {
        want = anglesOf(*at - eye.position());
    } else if (goal_) {
        want = {anglesOf(flat(*goal_ - eye.position())).x, 0};
    }
    float yawError = wrapDegrees(want.x - have.x), pitchError = want.y - have.y;
    float most = turnLimit();
    auto step = [&](float degrees) { return std::clamp(degrees * 0.6f, -most, most); };
    Vec2 turn{step(yawError), step(pitchError)};
    // A thumb sweeps only so fast, whichever way.
    if (float length = std::hypot(turn.x, turn.y); person() && length > most)
        turn = turn * (most / length);
    // "Mouse Y" up looks up, and pitch grows downwards.
    Vec2 fed{turn.x / sensitivity_, -turn.y / sensitivity_};
    input::feed::axis("Mouse X", fed.x);
    input::feed::axis("Mouse Y", fed.y);
    lastFed_ = fed;
    lastAngles_ = have;
    haveAngles_ = true;
}

// Weapons in three phases: ready (fire, reload, or decide to change), drawing (a weapon
// button held until the switch starts) and throwing (the grenade in hand, aimed and let go,
// then the weapon held before drawn again).
FreeRoamAutopilot::Held FreeRoamAutopilot::handleWeapons(const FreeRoamSeen& seen, Object& eye) {
    Held held;
    if (seen.inHand < 0 || seen.weapons.empty()) return held;
    switch (phase_) {
        case WeaponPhase::Drawing:
            drawing(seen, held);
            break;
        case WeaponPhase::Throwing:
            throwing(seen, eye, held);
            break;
        case WeaponPhase::Ready:
            ready(seen, eye, held);
            break;
    }
    return held;
}

void FreeRoamAutopilot::ready(const FreeRoamSeen& seen, Object& eye, Held& held) {
    if (seen.switching) return;  // a switch begun otherwise plays out first
    const WeaponSeen& hand = seen.weapons[static_cast<std::size_t>(seen.inHand)];
    int grenade = weaponNamed(seen, settings_.grenade);
    if (grenade >= 0 && grenade != seen.inHand && gameTime() - lastThrow_ > kThrowPause &&
        seen.weapons[static_cast<std::size_t>(grenade)].bullets > 0 && wantGrenade(seen)) {
        grenadeFrom_ = seen.inHand;
        grenadeBullets_ = seen.weapons[static_cast<std::size_t>(grenade)].bullets;
        return draw(seen, grenade, held);
    }
    if (Object* t = target_.get()) {
        float d = distance(seen.player->position(), t->position());
        int suited = suitedWeapon(seen, settings_.weaponRanges, settings_.weaponSlack, d,
                                  groupAround(seen, *t), settings_.groupSize);
        if (suited >= 0 && suited != seen.inHand) return draw(seen, suited, held);
    }
    // Dry, or the grenade in hand with nothing to throw it at: the next weapon along the list
    // with something left, the grenade only when nothing else has.
    if (hand.dry() || seen.inHand == grenade) {
        int next = nextLoaded(seen, grenade);
        if (next < 0 && hand.dry() && grenade >= 0 &&
            seen.weapons[static_cast<std::size_t>(grenade)].bullets > 0)
            next = grenade;
        if (next >= 0 && next != seen.inHand) return draw(seen, next, held);
        if (hand.dry()) return;
    }
    if (!hand.unlimited && hand.bullets <= 0 && hand.magazines > 0) {
        held.recharge = true;  // an empty gun and a spare magazine: the reload button
        return;
    }
    held.fire = (hand.unlimited || hand.bullets > 0) && crosshairOnEnemy(seen, eye);
}

void FreeRoamAutopilot::drawing(const FreeRoamSeen& seen, Held& held) {
    const WeaponSeen& hand = seen.weapons[static_cast<std::size_t>(seen.inHand)];
    bool started = seen.switching || hand.button == drawButton_;
    if (!started && gameTime() - drawSince_ <= kSwitchSeconds) {
        held.weapon = drawButton_;
        return;
    }
    phase_ = grenadeFrom_ >= 0 ? WeaponPhase::Throwing : WeaponPhase::Ready;
    throwSince_ = gameTime();
}

void FreeRoamAutopilot::throwing(const FreeRoamSeen& seen, Object& eye, Held& held) {
    double now = gameTime();
    const WeaponSeen& hand = seen.weapons[static_cast<std::size_t>(seen.inHand)];
    bool inHand = hand.name == settings_.grenade && !seen.switching;
    if (!inHand) throwSince_ = now;  // the clock starts once it is drawn
    bool thrown = inHand && hand.bullets < grenadeBullets_;
    Object* target = target_.get();
    if (thrown || now - throwSince_ > kThrowSeconds || !target) {
        int back = grenadeFrom_;
        grenadeFrom_ = -1;
        lastThrow_ = now;
        phase_ = WeaponPhase::Ready;
        if (back != seen.inHand && !seen.weapons[static_cast<std::size_t>(back)].dry())
            draw(seen, back, held);
        return;
    }
    if (!inHand) return;
    Vec2 have = anglesOf(eye.forward());
    Vec2 want =
        person() ? flick_
                 : anglesOf(target->position() + Vec3{0, settings_.aimHeight, 0} - eye.position());
    held.fire = std::hypot(wrapDegrees(want.x - have.x), want.y - have.y) < kThrowAimDegrees;
}

void FreeRoamAutopilot::draw(const FreeRoamSeen& seen, int index, Held& held) {
    drawButton_ = seen.weapons[static_cast<std::size_t>(index)].button;
    drawSince_ = gameTime();
    phase_ = WeaponPhase::Drawing;
    held.weapon = drawButton_;
}

int FreeRoamAutopilot::weaponNamed(const FreeRoamSeen& seen, const std::string& name) {
    for (std::size_t i = 0; i < seen.weapons.size(); ++i)
        if (seen.weapons[i].name == name) return static_cast<int>(i);
    return -1;
}

int FreeRoamAutopilot::nextLoaded(const FreeRoamSeen& seen, int skip) {
    int n = static_cast<int>(seen.weapons.size());
    for (int k = 1; k < n; ++k) {
        int i = (seen.inHand + k) % n;
        if (i != skip && !seen.weapons[static_cast<std::size_t>(i)].dry()) return i;
    }
    return -1;
}

int FreeRoamAutopilot::suitedWeapon(const FreeRoamSeen& seen,
                                    const std::vector<WeaponRange>& ranges, float slack,
                                    float distance, int group, int groupSize) {
    auto suits = [&](const WeaponRange& r, int index, float margin) {
        const WeaponSeen& w = seen.weapons[static_cast<std::size_t>(index)];
        return w.name == r.name && !w.dry() && (!r.group || group >= groupSize) &&
               distance >= r.nearest - margin && distance <= r.farthest + margin;
    };
    // In the list's order; the weapon in hand gets the slack at its own place in it.
    for (const WeaponRange& r : ranges) {
        if (seen.inHand >= 0 && suits(r, seen.inHand, slack)) return seen.inHand;
        for (int i = 0; i < static_cast<int>(seen.weapons.size()); ++i)
            if (suits(r, i, 0)) return i;
    }
    return -1;
}

int FreeRoamAutopilot::groupAround(const FreeRoamSeen& seen, const Object& target) const {
    int near = 0;
    for (const EnemySeen& e : seen.enemies)
        if (e.alive && e.body &&
            distance(e.body->position(), target.position()) < settings_.groupRadius)
            ++near;
    return near;
}

// A weapon for far fights is fired from as far as it suits, not walked in with.
float FreeRoamAutopilot::standOff(const FreeRoamSeen& seen) const {
    if (seen.inHand < 0) return 0;
    const std::string& name = seen.weapons[static_cast<std::size_t>(seen.inHand)].name;
    for (const WeaponRange& r : settings_.weaponRanges)
        if (r.name == name && r.nearest >= settings_.engageDistance && !r.group)
            return std::min(r.farthest, settings_.fireRange);
    return 0;
}

bool FreeRoamAutopilot::wantGrenade(const FreeRoamSeen& seen) const {
    Object* target = target_.get();
    if (!target) return false;
    float d = distance(seen.player->position(), target->position());
    if (d < settings_.throwMin || d > settings_.throwMax) return false;
    return groupAround(seen, *target) >= settings_.groupSize;
}

bool FreeRoamAutopilot::crosshairOnEnemy(const FreeRoamSeen& seen, Object& eye) const {
    Vec3 forward = eye.forward();
    auto hit =
        physics::raycast({eye.position() + forward * kEyeReach, forward}, settings_.fireRange,
                         physics::defaultQueryMask(), physics::Triggers::Ignore);
    if (!hit || !hit->collider || hit->collider->object().tag != settings_.hitTag) return false;
    // Only the enemies it hunts: not a practice dummy that happens to stand in the way.
    Object* root = &hit->collider->object().root();
    return std::any_of(seen.enemies.begin(), seen.enemies.end(), [&](const EnemySeen& e) {
        return e.alive && e.body && &e.body->root() == root;
    });
}

bool FreeRoamAutopilot::inSight(Object& eye, Object& enemy) const {
    Vec3 from = eye.position();
    Vec3 to = enemy.position() + Vec3{0, settings_.aimHeight, 0};
    Vec3 d = to - from;
    float len = d.length();
    if (len < 1e-3f) return true;
    auto hit = physics::raycast({from + d * (kEyeReach / len), d * (1 / len)}, len,
                                physics::defaultQueryMask(), physics::Triggers::Ignore);
    return !hit || (hit->collider && &hit->collider->object().root() == &enemy.root());
}

void FreeRoamAutopilot::feed(const Held& held) {
    input::feed::button("Fire1", held.fire);
    input::feed::button("Recharge", held.recharge);
    for (const char* b : kWeaponButtons) input::feed::button(b, held.weapon == b);
    input::feed::button("Jump", jump_);
    held_ = held;
}

void FreeRoamAutopilot::letGo() {
    feed({});
    input::feed::axis("Horizontal", 0);
    input::feed::axis("Vertical", 0);
    input::feed::axis("Mouse X", 0);
    input::feed::axis("Mouse Y", 0);
    haveAngles_ = false;
}

std::string FreeRoamAutopilot::counts() const {
    return "kills " + std::to_string(kills_) + " of " + std::to_string(known_.size()) +
           ", health " + std::to_string(health_) + ", shots " + std::to_string(shots_) +
           ", pickups " + std::to_string(pickups_);
}

// The shots by weapon and the lowest health go to the log, not the summary line, which scripts
// compare seed by seed.
void FreeRoamAutopilot::logShots() const {
    std::string line = "autoplay shots:";
    for (const auto& [name, n] : shotsBy_) line += " " + name + " " + std::to_string(n) + ",";
    logLine(line);
    if (lowest_ <= health_) logLine("autoplay health: lowest " + std::to_string(lowest_));
}

void FreeRoamAutopilot::finish() {
    jump_ = false;
    letGo();
    finished_ = true;
    logShots();
    printSummary("");
    scenes::quit();
}

}  // namespace rs
