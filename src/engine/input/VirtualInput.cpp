/*
 * Turns input fed at any moment into one stable state per frame. The feeding calls change only the
 * fed side of a button, key, axis or pointer; beginFrame moves it to the published side, which the
 * readers use. Buttons, keys and pointers queue their transitions, while an axis just keeps its
 * latest value. followHold then updates the marks that hide input made under the game's hold from
 * the game readers, so it has to run after everything is published.
 */
#include "engine/input/VirtualInput.h"

#include <algorithm>

namespace rs::engine {

// Repeated reports of the same state add nothing, which keeps the alternation. Down, up, down
// between two frames leaves pending at 3, and publish plays them out over three frames.
void VirtualInput::Switch::set(bool down) {
    if (down == fed) return;
    fed = down;
    // Transitions strictly alternate, so counting them is enough to replay them in order.
    ++pending;
}

void VirtualInput::Switch::publish() {
    pressed = released = false;
    if (pending == 0) return;
    --pending;
    // The direction need not be stored: the next transition is the opposite of what was last
    // published.
    held = !held;
    pressed = held;
    released = !held;
}

// Works on the state just published. A key down under the hold stays marked when the hold ends; on
// the frame it comes up, kept clears and quiet hides that one release.
void VirtualInput::HoldMark::follow(bool hold, bool held, bool released) {
    quiet = false;
    if (hold) {
        kept = kept || held;
    } else if (kept && !held) {
        // A press on the very next frame is a fresh one and shows.
        kept = false;
        // If it came up while the hold was still on, released is already false here and there is
        // nothing left to hide.
        quiet = released;
    }
}

void VirtualInput::Pointer::publish() {
    pressed = released = false;
    delta = fedDelta;
    fedDelta = {};
    if (pending.empty()) {
        position = fedPosition;
        return;
    }
    PointerEdge edge = pending.front();
    pending.pop_front();
    held = edge.down;
    pressed = edge.down;
    released = !edge.down;
    // While more transitions wait, show this one where it happened rather than where the
    // pointer ended up, so a quick tap lands on what it was aimed at.
    position = pending.empty() ? fedPosition : edge.at;
}

const VirtualInput::Switch& VirtualInput::find(const Switches& switches, std::string_view name) {
    static const Switch kNever;
    auto it = switches.find(name);
    return it == switches.end() ? kNever : it->second;
}

const VirtualInput::Switch& VirtualInput::seen(const Switch& s) const {
    static const Switch kUp;
    return gameHeld_ || s.mark.hides() ? kUp : s;
}

VirtualInput::Switch& VirtualInput::findOrAdd(Switches& switches, std::string_view name) {
    auto it = switches.find(name);
    if (it == switches.end()) it = switches.emplace(std::string(name), Switch{}).first;
    return it->second;
}

void VirtualInput::setButton(std::string_view name, bool down) {
    findOrAdd(buttons_, name).set(down);
}

void VirtualInput::setKey(std::string_view name, bool down) {
    findOrAdd(keys_, name).set(down);
}

void VirtualInput::setAxis(std::string_view name, float value) {
    if (std::find(lookAxes_.begin(), lookAxes_.end(), name) == lookAxes_.end())
        value = std::clamp(value, -1.0f, 1.0f);
    auto it = axes_.find(name);
    if (it == axes_.end()) it = axes_.emplace(std::string(name), Axis{}).first;
    it->second.fed = value;
}

void VirtualInput::clearAxis(std::string_view name) {
    auto it = axes_.find(name);
    if (it != axes_.end()) it->second.fed = 0;
}

float VirtualInput::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second.value;
}

float VirtualInput::gameAxis(std::string_view name) const {
    auto it = axes_.find(name);
    if (it == axes_.end() || gameHeld_ || it->second.kept) return 0;
    return it->second.value;
}

void VirtualInput::setPointer(int id, bool down, Vec2 position) {
    if (id < 0 || id >= kMaxPointers) return;
    // Moves first, while fedDown still has the old state: a release then counts the last stretch
    // of the drag, and a press does not count the travel before it.
    movePointer(id, position);
    Pointer& p = pointerOf(id);
    if (down == p.fedDown) return;
    p.fedDown = down;
    p.pending.push_back({down, position});
}

void VirtualInput::movePointer(int id, Vec2 position) {
    if (id < 0 || id >= kMaxPointers) return;
    Pointer& p = pointerOf(id);
    if (p.fedDown) p.fedDelta = p.fedDelta + (position - p.fedPosition);
    p.fedPosition = position;
}

std::vector<PointerState> VirtualInput::pointers() const {
    std::vector<PointerState> out;
    auto add = [&out](int id, const Pointer& p) {
        if (p.held || p.released)
            out.push_back({id, p.held, p.pressed, p.released, p.position, p.delta});
    };
    add(0, pointer_);
    for (const auto& [id, p] : touches_) add(id, p);
    return out;
}

void VirtualInput::beginFrame() {
    captureWanted_ = false;
    pointer_.publish();
    for (auto& [id, touch] : touches_) touch.publish();
    if (router_) router_(*this);
    for (auto& [name, button] : buttons_) button.publish();
    for (auto& [name, key] : keys_) key.publish();
    for (auto& [name, axis] : axes_) axis.value = axis.fed;
    turned_ = deviceTurn_.take();
    followHold();
}

void VirtualInput::followHold() {
    for (auto* switches : {&buttons_, &keys_})
        for (auto& [name, s] : *switches) s.mark.follow(gameHeld_, s.held, s.released);
    pointer_.mark.follow(gameHeld_, pointer_.held, pointer_.released);
    for (auto& [name, axis] : axes_) {
        // An axis pushed to 0.5 under the hold goes on reading 0 for the game afterwards, until a
        // frame without the hold publishes exactly 0.
        if (gameHeld_ && axis.value != 0)
            axis.kept = true;
        else if (!gameHeld_ && axis.value == 0)
            axis.kept = false;
    }
}

}  // namespace rs::engine
