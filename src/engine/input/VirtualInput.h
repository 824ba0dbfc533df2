#pragma once
// The input state game code reads through core/input.h. A device backend or an input script
// feeds it at any point of a frame; beginFrame() publishes what was fed since the previous
// beginFrame(), so every read within one frame sees the same state and no change is lost to
// the order in which feeding and reading happen. A change therefore shows from the frame after
// it was fed.
//
// Pointers: id 0 is the primary one (the mouse, or the first touch as SDL reports it), which
// game code reads; touches carry ids from 1, several at once, for the thumb controls. The
// pointer router (the thumb controls) runs in beginFrame between publishing the pointers and
// publishing buttons and axes, so what it feeds shows on the same frame as the touches.
//
// Each published frame carries at most one transition per button, key and pointer: a press
// and release fed between two frames show as pressed (and held) on one frame and released on
// the next, and longer bursts play out one transition per frame.
//
// Game code reads through a hold (input::holdForPanel, for a pause panel): while it is on,
// every button, key and the pointer read as up and every axis as 0 for the game; whatever was
// down or pushed during it stays so for the game after it until it has come back to rest, so
// nothing done while the panel was up acts on the game later. The UI, the thumb controls and
// the recorder read the published state as it is.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "engine/input/DeviceTurn.h"

namespace rs::engine {

// One pointer as published this frame.
struct PointerState {
    int id = 0;
    bool held = false, pressed = false, released = false;
    Vec2 position, delta;
};

class VirtualInput {
public:
    static constexpr int kMaxPointers = 10;  // ids 0 to 9
    void setButton(std::string_view name, bool down);
    // Clamped to [-1, 1], except the look axes, which carry unbounded deltas.
    void setAxis(std::string_view name, float value);
    // The axes that carry a frame's movement (the input map's look axes); none at first.
    void setLookAxes(std::vector<std::string> names) { lookAxes_ = std::move(names); }
    void clearAxis(std::string_view name);
    void setKey(std::string_view name, bool down);
    void setPointer(bool down, Vec2 position) { setPointer(0, down, position); }
    void movePointer(Vec2 position) { movePointer(0, position); }
    // Pointer `id` (0 to kMaxPointers - 1; others are ignored).
    void setPointer(int id, bool down, Vec2 position);
    void movePointer(int id, Vec2 position);
    void setPointerRouter(std::function<void(VirtualInput&)> router) {
        router_ = std::move(router);
    }
    // The movement the next frame publishes for pointer `id`, whatever the moves since the last
    // one added up to: a recording replays its published deltas to the last bit.
    void setPointerDelta(Vec2 delta) { setPointerDelta(0, delta); }
    void setPointerDelta(int id, Vec2 delta) {
        if (id >= 0 && id < kMaxPointers) pointerOf(id).fedDelta = delta;
    }
    // Supplied by the UI layer; without one the pointer is never over the UI.
    void setOverUiTest(std::function<bool(Vec2)> test) { overUiTest_ = std::move(test); }
    bool overUi(Vec2 pixels) const { return overUiTest_ && overUiTest_(pixels); }
    // Game code asks for the mouse's capture each frame it wants it (input::wantPointerCapture);
    // the window reads the wish after the frame's ticks, and the next frame starts without it.
    void wantCapture() { captureWanted_ = true; }
    bool captureWanted() const { return captureWanted_; }

    void beginFrame();

    bool button(std::string_view name) const { return find(buttons_, name).held; }
    bool buttonPressed(std::string_view name) const { return find(buttons_, name).pressed; }
    bool buttonReleased(std::string_view name) const { return find(buttons_, name).released; }
    float axis(std::string_view name) const;
    bool key(std::string_view name) const { return find(keys_, name).held; }
    bool keyPressed(std::string_view name) const { return find(keys_, name).pressed; }
    bool keyReleased(std::string_view name) const { return find(keys_, name).released; }
    bool pointer() const { return pointer_.held; }
    bool pointerPressed() const { return pointer_.pressed; }
    bool pointerReleased() const { return pointer_.released; }
    Vec2 pointerPosition() const { return pointer_.position; }
    // Movement made while held between the last two frames, including the part just before a
    // release, so a whole drag adds up to its end minus its start.
    Vec2 pointerDelta() const { return pointer_.delta; }
    bool pointerOverUi() const { return overUi(pointer_.position); }
    // Every pointer held this frame or released on it, by id.
    std::vector<PointerState> pointers() const;

    // A reading of the device's orientation (DeviceTurn.h); the turn it makes shows from the
    // next frame, as everything fed does.
    void setDeviceOrientation(float alpha, float beta, float gamma, int screenAngle) {
        deviceTurn_.reading(alpha, beta, gamma, screenAngle);
    }
    Vec2 deviceTurn() const { return turned_; }

    void holdForGame(bool held) { gameHeld_ = held; }
    // The readers above as game code sees them, through the hold.
    bool gameButton(std::string_view name) const { return seen(find(buttons_, name)).held; }
    bool gameButtonPressed(std::string_view name) const {
        return seen(find(buttons_, name)).pressed;
    }
    bool gameButtonReleased(std::string_view name) const {
        return seen(find(buttons_, name)).released;
    }
    float gameAxis(std::string_view name) const;
    bool gameKey(std::string_view name) const { return seen(find(keys_, name)).held; }
    bool gameKeyPressed(std::string_view name) const { return seen(find(keys_, name)).pressed; }
    bool gameKeyReleased(std::string_view name) const { return seen(find(keys_, name)).released; }
    bool gamePointer() const { return !pointerHidden() && pointer_.held; }
    bool gamePointerPressed() const { return !pointerHidden() && pointer_.pressed; }
    bool gamePointerReleased() const { return !pointerHidden() && pointer_.released; }
    Vec2 gamePointerDelta() const { return pointerHidden() ? Vec2{} : pointer_.delta; }
    // A turn made under a panel is dropped, not kept for later: the view should not jump when
    // the panel closes.
    Vec2 gameDeviceTurn() const { return gameHeld_ ? Vec2{} : turned_; }

private:
    friend class InputRecorder;  // reads what each frame published

    // Whether the game's hold hides a button, a key or the pointer: from a frame it is down
    // under the hold until it is let go after it, that release included.
    struct HoldMark {
        bool kept = false;   // down under the hold and not let go since
        bool quiet = false;  // this frame is that release
        void follow(bool hold, bool held, bool released);
        bool hides() const { return kept || quiet; }
    };

    struct Switch {
        bool fed = false;  // the latest state the backend reported
        int pending = 0;   // transitions fed but not yet published, oldest first
        bool held = false, pressed = false, released = false;
        HoldMark mark;
        void set(bool down);
        void publish();
    };
    using Switches = std::map<std::string, Switch, std::less<>>;

    struct Axis {
        float fed = 0, value = 0;
        bool kept = false;  // pushed under the game's hold and not back at rest since
    };

    struct PointerEdge {
        bool down;
        Vec2 at;
    };

    struct Pointer {
        bool fedDown = false;
        Vec2 fedPosition;
        Vec2 fedDelta;
        std::deque<PointerEdge> pending;
        bool held = false, pressed = false, released = false;
        Vec2 position, delta;
        HoldMark mark;
        void publish();
    };

    static const Switch& find(const Switches& switches, std::string_view name);
    // The switch as the game sees it: all up while the hold is on or its mark hides it.
    const Switch& seen(const Switch& s) const;
    bool pointerHidden() const { return gameHeld_ || pointer_.mark.hides(); }
    void followHold();
    static Switch& findOrAdd(Switches& switches, std::string_view name);

    Switches buttons_, keys_;
    std::map<std::string, Axis, std::less<>> axes_;
    std::vector<std::string> lookAxes_;
    Pointer& pointerOf(int id) { return id == 0 ? pointer_ : touches_[id]; }

    Pointer pointer_;
    std::map<int, Pointer> touches_;  // ids from 1
    std::function<bool(Vec2)> overUiTest_;
    std::function<void(VirtualInput&)> router_;
    bool captureWanted_ = false;
    bool gameHeld_ = false;
    DeviceTurn deviceTurn_;
    Vec2 turned_;  // published this frame
};

}  // namespace rs::engine
