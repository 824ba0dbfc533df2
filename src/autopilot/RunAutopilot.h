#pragma once
// The run's autopilot plays a run as a person would, through the same inputs: it taps the
// menu's start button by name, then, in the run, holds a finger on the screen and drags it to
// turn the view toward an enemy, picks the grenade when a group stands together (unless the
// picker shows none left) and lifts the finger to throw it, and goes back to the pistol. It
// never writes a rotation: the look controller turns the view from the drags. At game over it
// prints one line (levels taken, kills, score, whether every level was cleared, simulated and
// wall seconds) and ends the run. Idle, it plays nothing and only watches for game over.
//
// Perfect play (reaction 0) sees every enemy at every frame. A person (reaction above 0) sees
// only what the screen shows: an enemy inside the camera's view that no scenery hides (a
// physics ray from the eye), or one the HUD shows (its dot on the minimap, an off-screen arrow
// pointing at it, or the hit marker of its strike). A person reads the arrows and the minimap
// as it reads the view: it turns to where they put the enemy, never to an enemy nothing on
// the screen showed.
//
// It sees only core/: the binary calls afterFrame() once at the end of every frame and fills
// the probe from the run's components.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "autopilot/Autopilot.h"
#include "core/math.h"
#include "core/object.h"
#include "core/ref.h"
#include "core/tags.h"

namespace rs {

class Camera;

// What the run tells the autopilot.
struct RunProbe {
    std::function<bool()> gameOver;
    std::function<int()> score;
    std::function<int()> levelsTaken;
    std::function<bool()> allLevelsClear;  // the run ended with no level left to take
    // The HUD shows where this enemy is although the view may not (minimap, arrow, hit marker).
    std::function<bool(const Object& enemy)> hudShows;
};

struct RunAutopilotSettings {
    std::string menuScene = "Main";
    std::string enemyTag = tags::Enemy;
    std::string deadTag = tags::Untagged;  // a kill retags the enemy
    std::string startButton = "StartButton";
    std::string weaponMenuButton = "WeaponButton";
    std::string grenadeSlot = "SlotGrenade";
    std::string grenadeStock = "SlotGrenadeStock";  // the label of the slot's stock
    std::string pistolSlot = "SlotPistol";
    int groupSize = 3;          // enemies within groupRadius of the target make a group
    float groupRadius = 4;      // world units
    float aimedDegrees = 2.5f;  // close enough to let go of a grenade
    float maxDragPixels = 60;   // per frame: a quick finger, not a teleport
    // A person's reaction time in seconds; 0 is perfect play, which re-aims at every frame at
    // where the target is. Above 0 it acts on what the screen showed it a reaction time ago:
    // at each look it picks the nearest enemy it saw then, and it aims as a person's eye and
    // thumb do: it flicks the view to where it saw the target and looks again only a reaction
    // time later (at once when the target falls), so a target that moves is missed until then.
    // Each flick lands off its mark, each way, by up to aimErrorDegrees plus aimErrorShare of
    // the turn (a long flick lands further off), drawn from the autopilot's own generator
    // seeded with `seed` (the run's), so the game's own draws, and so the enemies it picks,
    // are those of the same seed played by anyone; and it turns the view no faster than
    // turnDegreesPerSecond.
    float reactionSeconds = 0;
    float aimErrorDegrees = 2;
    float aimErrorShare = 0.3f;
    float turnDegreesPerSecond = 150;  // the fastest a person's thumb turns the view
    std::uint64_t seed = 1;
    bool idle = false;  // plays nothing: the player who does nothing
};

class RunAutopilot : public Autopilot {
public:
    RunAutopilot(RunProbe probe, std::ostream& out, RunAutopilotSettings settings = {});

    // After the frame: look at what was drawn, then feed the next frame's input.
    void afterFrame() override;

    int kills() const { return kills_; }
    // Degrees the view turns per pixel dragged, as measured from the drags so far.
    float degreesPerPixel() const { return degreesPerPixel_; }

private:
    void countKills();
    void drive();
    Object* perfectTarget(Object* nearest);
    Object* personsTarget();
    void aimAt(Object& camera, Object& target);
    Vec2 aimedAngles(Object& eye, Object& target, Vec2 have);
    float aimError(float bound);  // -bound to bound, from the autopilot's own generator
    void remember(const Camera& camera);
    std::optional<Vec3> partInLine(const Object& eye, const Object& enemy) const;
    std::optional<Vec3> partInView(const Camera& camera, const Object& enemy) const;
    bool clearLine(Vec3 from, Vec3 to, const Object& enemy) const;
    bool groupAround(const Object& target) const;
    void placeFinger();
    void liftFinger();
    void takeGrenade();
    std::string counts() const override;
    void finish();

    RunProbe probe_;
    RunAutopilotSettings settings_;
    bool pressedStart_ = false;
    double menuSince_ = -1;
    std::vector<Ref<Object>> tracked_;  // carrying the enemy tag when last seen
    std::vector<Ref<Object>> bodies_;   // the fallen, which no longer hide what lies behind
    int kills_ = 0;
    bool fingerDown_ = false;
    Vec2 finger_;
    bool grenadeInHand_ = false;
    bool outOfGrenades_ = false;  // the picker showed none left; the run adds none
    double grenadeSince_ = 0;
    float degreesPerPixel_ = 0.15f;
    Vec2 lastDrag_;
    Vec2 lastAngles_;  // yaw, pitch of the camera when the last drag was fed
    bool haveAngles_ = false;
    Ref<Object> target_;   // aimed at
    bool looked_ = false;  // at the current target, since acquiring it
    double lookedAt_ = 0;
    Vec2 flick_;               // yaw, pitch the view is being turned to since the last look
    std::uint64_t aimRandom_;  // the aim errors' generator state, apart from the game's
    // What the person's eye took in over the last reaction time, oldest first: where the view
    // stood and where the chest of each enemy the screen showed was.
    struct Sight {
        double at = 0;
        Vec3 eye;
        std::vector<std::pair<Ref<Object>, Vec3>> enemies;
    };
    std::deque<Sight> seen_;
    const Sight* sightToActOn() const;  // the newest that is a whole reaction time old
};

}  // namespace rs
