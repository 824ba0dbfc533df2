#include "engine/presentation/ThumbRouter.h"

#include <algorithm>
#include <cmath>

#include "engine/input/VirtualInput.h"
#include "engine/presentation/PresentationControls.h"
#include "engine/ui/ScreenArea.h"

namespace rs::engine {

namespace {

// Layout pixels: the default button's radius, the gap and margin of the rows that unplaced
// buttons fill.
constexpr float kButtonRadius = 39, kGap = 12, kMargin = 40;
// A finger's drag turns the view as the mouse does: about one look unit per 20 pixels.
constexpr float kLookPerPixel = 0.05f;

// The centre of a control's square box, pinned in the area as a UI rectangle is.
Vec2 placeCentre(const ThumbPlace& p, float radius, float scale, const Rect& area) {
    float side = 2 * radius;
    Vec2 at{area.x + p.anchor.x * area.width + p.position.x * scale,
            area.y + p.anchor.y * area.height + p.position.y * scale};
    return {at.x + (0.5f - p.pivot.x) * side, at.y + (0.5f - p.pivot.y) * side};
}

}  // namespace

ThumbGeometry thumbGeometry(const ThumbLayout& layout, float width, float height) {
    return thumbGeometry(layout, width, height, Rect{0, 0, width, height});
}

ThumbGeometry thumbGeometry(const ThumbLayout& layout, float width, float height, Rect clear) {
    ThumbGeometry g;
    g.stick = layout.stick;
    g.look = layout.look;
    g.width = width;
    g.height = height;
    // A thumb is as wide on every phone: sizes follow the layout scale, which on a phone held
    // sideways is its height, while places follow the clear area's edges.
    float scale = layoutScale(width, height);
    g.stickRadius = layout.stickPlace.radius * scale;
    g.stickHome = placeCentre(layout.stickPlace, g.stickRadius, scale, clear);
    float margin = kMargin * scale, radius = kButtonRadius * scale, side = 2 * radius;
    // Buttons without a place go in rows of up to five at the bottom right, the first nearest
    // the corner.
    float step = side + kGap * scale;
    int perRow = std::clamp(static_cast<int>((clear.width / 2 - margin) / step), 1, 5);
    int unplaced = 0;
    for (const std::string& name : layout.buttons) {
        auto label = layout.labels.find(name);
        ThumbCircle c{name, label != layout.labels.end() ? label->second : name, {}, radius};
        if (auto it = layout.placed.find(name); it != layout.placed.end()) {
            c.radius = it->second.radius * scale;
            c.centre = placeCentre(it->second, c.radius, scale, clear);
        } else {
            int row = unplaced / perRow, col = unplaced % perRow;
            ++unplaced;
            c.centre = {clear.x + clear.width - margin - col * step - radius,
                        clear.y + margin + row * step + radius};
        }
        g.buttons.push_back(std::move(c));
    }
    return g;
}

// A button no finger has touched has no entry, and one that was let go keeps an entry of 0; both
// count as not held.
bool ThumbRouter::held(const std::string& button) const {
    auto it = holders_.find(button);
    return it != holders_.end() && it->second > 0;
}

void ThumbRouter::feedStick(VirtualInput& input, Vec2 value) {
    if (value == stick_) return;
    feedAxes(input, stickAxes_, value);
    stick_ = value;
}

void ThumbRouter::feedLook(VirtualInput& input, Vec2 value) {
    feedAxes(input, lookAxes_, value);
}

void ThumbRouter::lift(VirtualInput& input, int id) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    // With two fingers on one button the first lift takes the count from 2 to 1 and the button
    // stays down; the second releases it.
    if (it->second.role == Role::Button && --holders_[it->second.button] == 0)
        input.setButton(it->second.button, false);
    if (id == stickFinger_) {
        stickFinger_ = -1;
        feedStick(input, {});
    }
    fingers_.erase(it);
}

void ThumbRouter::route(VirtualInput& input, const ThumbGeometry& g) {
    std::vector<PointerState> pointers = input.pointers();
    bool touching = std::any_of(pointers.begin(), pointers.end(),
                                [](const PointerState& p) { return p.id > 0 && p.held; });
    // Fingers gone from the list, or lifted now, let go first.
    std::vector<int> gone;
    for (const auto& entry : fingers_) {
        int id = entry.first;  // a lambda may not capture a structured binding in C++20
        auto p = std::find_if(pointers.begin(), pointers.end(),
                              [id](const PointerState& s) { return s.id == id; });
        if (p == pointers.end() || !p->held || (id == 0 && touching)) gone.push_back(id);
    }
    for (int id : gone) lift(input, id);

    Vec2 look;
    for (const PointerState& p : pointers) {
        if (!p.held || (p.id == 0 && touching)) continue;
        if (p.pressed) {
            if (uiTakes_ && uiTakes_(p.position)) continue;
            Finger f;
            auto on = std::find_if(g.buttons.begin(), g.buttons.end(), [&](const ThumbCircle& c) {
                return distance(Vec3{p.position.x, p.position.y, 0},
                                Vec3{c.centre.x, c.centre.y, 0}) <= c.radius;
            });
            if (on != g.buttons.end()) {
                f = {Role::Button, on->name};
                if (++holders_[on->name] == 1) input.setButton(on->name, true);
            } else if (g.stick && p.position.x < g.width / 2 && stickFinger_ < 0) {
                f.role = Role::Stick;
                stickFinger_ = p.id;
                stickCentre_ = p.position;
            } else if (g.look && p.position.x >= g.width / 2) {
                f.role = Role::Look;
            } else {
                continue;
            }
            fingers_[p.id] = f;
        }
        auto it = fingers_.find(p.id);
        if (it == fingers_.end()) continue;
        if (it->second.role == Role::Stick) {
            Vec2 v = (p.position - stickCentre_) * (1 / g.stickRadius);
            float len = std::hypot(v.x, v.y);
            feedStick(input, len > 1 ? v * (1 / len) : v);
        } else if (it->second.role == Role::Look && !p.pressed) {
            look = look + p.delta;
        }
    }
    // The look owns the axes only while it carries a drag, so the mouse's feed stands otherwise.
    if (look.x != 0 || look.y != 0 || lookFed_) {
        feedLook(input, look * kLookPerPixel);
        lookFed_ = look.x != 0 || look.y != 0;
    }
}

void ThumbRouter::releaseAll(VirtualInput& input) {
    std::vector<int> ids;
    for (const auto& [id, finger] : fingers_) ids.push_back(id);
    for (int id : ids) lift(input, id);
    if (lookFed_) {
        feedLook(input, {});
        lookFed_ = false;
    }
}

}  // namespace rs::engine
