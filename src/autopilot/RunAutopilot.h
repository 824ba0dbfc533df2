#pragma once
// The run's autopilot plays a run as a person would, through the same inputs: it taps the
// menu's start button by name, then, in the run, holds a finger on the screen and drags it to
// turn the view toward the nearest live enemy, picks the grenade when a group stands together
// and lifts the finger to throw it, and goes back to the pistol. It never writes a rotation:
// the look controller turns the view from the drags. At game over it prints one line (levels
// taken, kills, score, simulated and wall seconds) and ends the run.
//
// It sees only core/: the binary calls afterFrame() once at the end of every frame and fills
// the probe from the run's components.
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "core/math.h"
#include "core/object.h"
#include "core/ref.h"

namespace rs {

// What the run tells the autopilot.
struct RunProbe {
    std::function<bool()> gameOver;
    std::function<int()> score;
    std::function<int()> levelsTaken;
};

struct RunAutopilotSettings {
    std::string menuScene = "Main";
    std::string enemyTag = "Enemy";
    std::string deadTag = "Untagged";  // a kill retags the enemy
    std::string startButton = "StartButton";
    std::string weaponMenuButton = "WeaponButton";
    std::string grenadeSlot = "SlotGrenade";
    std::string pistolSlot = "SlotPistol";
    int groupSize = 3;          // enemies within groupRadius of the target make a group
    float groupRadius = 4;      // world units
    float aimedDegrees = 2.5f;  // close enough to let go of a grenade
    float maxDragPixels = 60;   // per frame: a quick finger, not a teleport
    // Seconds before it turns to a new nearest enemy; 0 is perfect play. Above 0 it also aims
    // with an error drawn from the seeded generator, up to aimErrorDegrees each way, that it
    // corrects over the same time, as a person's eye and thumb do.
    float reactionSeconds = 0;
    float aimErrorDegrees = 4;
};

class RunAutopilot : public Autopilot {
public:
    RunAutopilot(RunProbe probe, std::ostream& out, RunAutopilotSettings settings = {});

    // After the frame: look at what was drawn, then feed the next frame's input.
    void afterFrame() override;
    // The run ended before game over (the time or frame limit): the summary line says so.

    int kills() const { return kills_; }
    // Degrees the view turns per pixel dragged, as measured from the drags so far.
    float degreesPerPixel() const { return degreesPerPixel_; }

private:
    void countKills();
    void drive();
    Object* chooseTarget(Object* nearest);
    void aimAt(Object& camera, Object& target);
    void placeFinger();
    void liftFinger();
    bool groupAround(const Object& target) const;
    std::string counts() const override;
    void finish();

    RunProbe probe_;
    RunAutopilotSettings settings_;
    bool pressedStart_ = false;
    double menuSince_ = -1;
    std::vector<Ref<Object>> tracked_;  // carrying the enemy tag when last seen
    int kills_ = 0;
    bool fingerDown_ = false;
    Vec2 finger_;
    bool grenadeInHand_ = false;
    double grenadeSince_ = 0;
    float degreesPerPixel_ = 0.15f;
    Vec2 lastDrag_;
    Vec2 lastAngles_;  // yaw, pitch of the camera when the last drag was fed
    bool haveAngles_ = false;
    Ref<Object> target_, candidate_;  // aimed at; nearest but not yet noticed
    double candidateSince_ = 0, acquiredAt_ = 0;
    Vec2 aimError_;  // yaw, pitch degrees at the moment of acquiring the target
};

}  // namespace rs
