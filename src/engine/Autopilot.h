#pragma once
// The autopilot plays a run as a person would, through the same inputs: it presses the menu's
// start button by name, then, in the run, holds a finger on the screen and drags it to turn
// the view toward the nearest live enemy (objects tagged "Enemy"), picks the grenade when a
// group stands together and lifts the finger to throw it, and goes back to the pistol. It
// never writes a rotation: the look controller turns the view from the drags. At game over it
// prints one line (levels taken, kills, score, simulated and wall seconds) and ends the run.
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/math.h"
#include "core/ref.h"
#include "engine/Engine.h"

namespace rs::engine {

// What the game tells the autopilot; the engine knows no game type, so the game binary fills it.
struct AutopilotProbe {
    std::function<bool()> gameOver;
    std::function<int()> score;
    std::function<int()> levelsTaken;
};

struct AutopilotSettings {
    std::string startButton = "StartButton";
    std::string weaponMenuButton = "WeaponButton";
    std::string grenadeSlot = "SlotGrenade";
    std::string pistolSlot = "SlotPistol";
    int groupSize = 3;          // enemies within groupRadius of the target make a group
    float groupRadius = 4;      // world units
    float aimedDegrees = 2.5f;  // close enough to let go of a grenade
    float maxDragPixels = 60;   // per frame: a quick finger, not a teleport
};

class AutopilotModule : public EngineModule {
public:
    AutopilotModule(Engine& engine, AutopilotProbe probe, std::ostream& out,
                    AutopilotSettings settings = {});

    // After the frame: look at what was drawn, then feed the next frame's input.
    void endOfFrame() override;

    int kills() const { return kills_; }
    bool finished() const { return finished_; }
    // Degrees the view turns per pixel dragged, as measured from the drags so far.
    float degreesPerPixel() const { return degreesPerPixel_; }

private:
    void countKills();
    void drive();
    void aimAt(Object& camera, Object& target);
    void placeFinger();
    void liftFinger();
    bool groupAround(const Object& target) const;
    void finish();

    Engine& engine_;
    AutopilotProbe probe_;
    std::ostream& out_;
    AutopilotSettings settings_;
    std::chrono::steady_clock::time_point wallStart_;
    bool pressedStart_ = false;
    double menuSince_ = -1;
    std::vector<Ref<Object>> tracked_;  // tagged "Enemy" when last seen
    int kills_ = 0;
    bool fingerDown_ = false;
    Vec2 finger_;
    bool grenadeInHand_ = false;
    double grenadeSince_ = 0;
    float degreesPerPixel_ = 0.15f;
    Vec2 lastDrag_;
    Vec2 lastAngles_;  // yaw, pitch of the camera when the last drag was fed
    bool haveAngles_ = false;
    bool finished_ = false;
};

}  // namespace rs::engine
