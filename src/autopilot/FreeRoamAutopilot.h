#pragma once
// The free-roam autopilot plays a map as a person would, through the same virtual input: the
// look axes turn the view until the target is under the crosshair, the movement axes walk the
// path the navigation mesh gives towards it, "Fire1" is held while the crosshair ray meets a
// live enemy, "Recharge" when the gun in hand is empty, a weapon button when it is dry, the
// hand grenade's button when enemies stand in a group, and the walk turns to a first-aid kit
// when health is low or to an ammunition box when no spare magazine is left. It never writes a
// position or a rotation. It stops at the player's death or when every enemy is dead and
// prints one line: kills, health, shots, pickups, simulated and wall seconds.
//
// It sees only core/ (the mesh, rays, transforms, the clock) and the probe (FreeRoamProbe.h).
// Choices: the target is the live enemy with the shortest walk (the straight distance when no
// walk is found); the walk stops once the target is within engageDistance and in plain sight,
// and steps closer (halving that distance, down to a few paces) whenever a while of gunfire
// has not hurt it; one grenade per group, then a pause; with no enemy on the map it walks to
// random points of the mesh, so a map without enemies is still played to the limit.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "autopilot/Autopilot.h"
#include "autopilot/FreeRoamProbe.h"
#include "core/math.h"
#include "core/navigation.h"
#include "core/tags.h"

namespace rs {

// Where a weapon suits a fight: the target this far off, and for a group weapon only at a group.
struct WeaponRange {
    std::string name;
    float nearest = 0, farthest = 1e9f;  // world units to the target
    bool group = false;
};

struct FreeRoamAutopilotSettings {
    std::string grenade = "HandsGrenade";   // the weapon thrown at groups
    std::string hitTag = tags::HitedEnemy;  // damageable enemy parts
    int lowHealth = 50;                     // below it a first-aid kit is worth the walk
    float engageDistance = 12;              // world units: close enough to stand and fire
    float fireRange = 60;                   // how far the crosshair ray looks
    float aimHeight = 1.0f;                 // above an enemy's feet: its chest
    int groupSize = 3;                      // enemies within groupRadius of the target
    float groupRadius = 4;
    float throwMin = 5, throwMax = 18;  // a grenade's distances
    float maxTurnDegrees = 10;          // per frame: a quick thumb, not a teleport
    float waypointRadius = 0.6f;        // a path corner counts as reached this near
    double replanSeconds = 0.5;
    double unhurtSeconds = 3;  // firing this long without hurting the target: close in
    // Perfect play backs away from an enemy that can come for it this near (world units), still
    // firing at it: enemies slow to a walk near their prey, and a step back keeps their swings
    // short of it.
    float keepAway = 3;
    float backStep = 4;  // how far back each step aims
    // The first of these that suits the fight and has ammunition is drawn; the hand grenade is
    // thrown apart from it. A far weapon's farthest is also where it stands to fire, and a
    // weapon in hand is kept a little past its edges (weaponSlack), so a target that walks
    // about an edge does not switch guns back and forth.
    std::vector<WeaponRange> weaponRanges = {
        {"HandsGrenadeGun", 9, 40, true}, {"HandsShootgun", 0, 7}, {"HandsSniperRifle", 22, 55},
        {"HandsTommyGun", 0, 16},         {"HandsFNScar", 5, 35},  {"HandsGun", 0, 1e9f},
    };
    float weaponSlack = 2;
    // A person's reaction time in seconds; 0 is perfect play, which knows every enemy and
    // re-aims at every frame. Above 0 it knows only what a player's screen shows: an enemy
    // inside the camera's view with nothing in between, the one nearest to where a blow came
    // from (the hurt marker), or a dot on the minimap, which it reads only at a glance now and
    // then (every minimapGlanceSeconds, a third either way) and only within the minimap's
    // square (minimapReach each way of the view's heading). It notices such an enemy a
    // reaction time after it first showed, and until one is noticed it walks the map looking
    // ahead. A dot does not say which enemy is coming: it turns to one it knows only from the
    // minimap, or saw a while ago, only when nothing on the screen or striking it is a threat. It
    // aims in flicks: the view is sent to where the target stands, off by up to aimErrorDegrees
    // plus aimErrorShare of the turn each way (drawn from its own generator seeded with `seed`, so
    // the game's own draws stay those of the seed), and looks again only a reaction time later; it
    // turns no faster than turnDegreesPerSecond.
    float reactionSeconds = 0;
    float aimErrorDegrees = 2;
    float aimErrorShare = 0.3f;
    float turnDegreesPerSecond = 150;
    float minimapReach = 30;  // world units: the minimap's half side on the free-roam HUD
    float minimapGlanceSeconds = 1.5f;
    double blowSeconds = 2;  // a striker stays a threat this long after its blow
    // Nothing noticed for this long, a person goes where the last enemies keep to, as a
    // player who has walked the map knows its corners.
    double searchSeconds = 45;
    std::uint64_t seed = 1;
};

class FreeRoamAutopilot : public Autopilot {
public:
    FreeRoamAutopilot(FreeRoamProbe probe, std::ostream& out,
                      FreeRoamAutopilotSettings settings = {});

    void afterFrame() override;

    // What it has decided, for tests and the summary.
    Object* target() const { return target_.get(); }
    std::optional<Vec3> walkGoal() const { return goal_; }
    int kills() const { return kills_; }
    int enemiesSeen() const { return static_cast<int>(known_.size()); }
    int shots() const { return shots_; }
    int pickups() const { return pickups_; }
    float lookSensitivity() const { return sensitivity_; }

private:
    struct Held {
        bool fire = false, recharge = false;
        std::string weapon;  // the weapon button held, empty for none
    };

    void count(const FreeRoamSeen& seen);
    bool person() const { return settings_.reactionSeconds > 0; }
    void perceive(const FreeRoamSeen& seen, Object& eye);
    void perceived(Object* enemy);
    bool noticed(const Object* enemy) const;
    bool threat(const Object* enemy) const;
    bool onMinimap(Object& eye, const Object& enemy) const;
    bool onScreen(Object& eye, Object& enemy) const;
    Vec2 flick(Object& eye, Vec3 at, Vec2 have);
    float aimError(float bound);
    float turnLimit() const;
    void decide(const FreeRoamSeen& seen);
    void chooseTarget(const FreeRoamSeen& seen, Object& body);
    std::optional<Vec3> chooseGoal(const FreeRoamSeen& seen, Object& body, Object& eye);
    void walk(Object& body, Object& eye);
    void aim(Object& eye, std::optional<Vec3> at);
    Held handleWeapons(const FreeRoamSeen& seen, Object& eye);
    void ready(const FreeRoamSeen& seen, Object& eye, Held& held);
    void drawing(const FreeRoamSeen& seen, Held& held);
    void throwing(const FreeRoamSeen& seen, Object& eye, Held& held);
    void draw(const FreeRoamSeen& seen, int index, Held& held);
    static int weaponNamed(const FreeRoamSeen& seen, const std::string& name);
    static int nextLoaded(const FreeRoamSeen& seen, int skip);
    int groupAround(const FreeRoamSeen& seen, const Object& target) const;
    float standOff(const FreeRoamSeen& seen) const;

public:
    // The weapon (an index into seen.weapons) that suits a target `distance` off with `group`
    // enemies round it: the first on the list that suits and has ammunition, the one in hand
    // counted as suiting a little past its edges; -1 when none on the list does.
    static int suitedWeapon(const FreeRoamSeen& seen, const std::vector<WeaponRange>& ranges,
                            float slack, float distance, int group, int groupSize);

private:
    bool wantGrenade(const FreeRoamSeen& seen) const;
    bool crosshairOnEnemy(const FreeRoamSeen& seen, Object& eye) const;
    bool inSight(Object& eye, Object& enemy) const;
    float walkLength(Vec3 from, Vec3 to) const;
    std::optional<Vec3> wanderPoint(Vec3 from);
    bool stillWorthIt(Vec3 pickup);
    std::optional<Vec3> nearestStanding(const FreeRoamSeen& seen, Object& body) const;
    std::optional<Vec3> backAway(const FreeRoamSeen& seen, Object& body) const;
    void feed(const Held& held);
    void letGo();
    std::string counts() const override;
    void logShots() const;
    void finish();

    FreeRoamProbe probe_;
    FreeRoamAutopilotSettings settings_;
    int health_ = 0;
    int lowest_ = 1 << 30;  // the lowest health seen

    // Counting.
    std::vector<Ref<Object>> known_;  // every enemy seen, alive or dead
    std::vector<bool> dead_;
    std::vector<Ref<Object>> pickupsSeen_;
    int kills_ = 0, shots_ = 0, pickups_ = 0;
    std::map<std::string, int> shotsBy_;  // the weapon's name: its shots
    int lastInHand_ = -1, lastBullets_ = 0, lastMagazines_ = 0;

    // Walking.
    Ref<Object> target_;
    double targetChosen_ = -1e9;
    std::optional<Vec3> goal_;
    navigation::Path path_;
    std::size_t corner_ = 0;
    double planned_ = -1e9;
    Vec3 plannedGoal_;
    Vec3 lastPosition_;
    double stuckSince_ = -1;
    std::optional<Vec3> wander_;
    double wanderSince_ = 0;
    std::optional<Vec3> pickupGoal_;
    double pickupSince_ = 0, pickupsOffUntil_ = -1;
    float engage_ = 0;  // the engage distance for this target
    int targetHealthMark_ = 0;
    double unhurtSince_ = -1;
    bool jump_ = false;

    // A person's eyes: when each enemy first showed (screen, minimap or blow), and its aim.
    std::vector<std::pair<Ref<Object>, double>> shown_;
    int blowsHeard_ = 0;
    std::vector<Ref<Object>> onScreen_;  // this frame
    Ref<Object> striker_;
    double struckAt_ = -1e9;
    double nextGlance_ = 0;
    double lastNoticed_ = 0;
    std::uint64_t ownRandom_;  // aim errors and wander points, apart from the game's draws
    Object* flickAt_ = nullptr;
    double lookedAt_ = -1e9;
    Vec2 flick_;

    // Looking: degrees the view turns per unit of the look axes, learnt from the turns made.
    float sensitivity_ = 2;
    Vec2 lastFed_;
    Vec2 lastAngles_;
    bool haveAngles_ = false;

    // Weapons.
    enum class WeaponPhase { Ready, Drawing, Throwing };
    WeaponPhase phase_ = WeaponPhase::Ready;
    Held held_;
    std::string drawButton_;  // the weapon button held while drawing
    double drawSince_ = 0;
    int grenadeFrom_ = -1;  // the weapon to draw again after a throw, -1 when not throwing
    int grenadeBullets_ = 0;
    double throwSince_ = 0;
    double lastThrow_ = -1e9;
};

}  // namespace rs
