/*
 * Places edge arrows for enemies outside the camera's view. lateFrameTick gathers the tagged
 * enemies for which turnToFace gives an angle, sorts them by distance and hands them to the arrow
 * slots in order; show turns the angle into height and the nearness into size and alpha. shownFor
 * shares its indices with arrows and is what arrowPointsAt reads.
 */
#include "run/ThreatArrows.h"

#include <algorithm>
#include <cmath>

#include "core/math.h"
#include "core/scene.h"
#include "core/tags.h"
#include "core/ui.h"
#include "run/GameController.h"

namespace rs {

namespace {

float wrapDegrees(float d) {
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

// The view's heading on the ground; looking straight down, the top of the screen leads.
Vec3 headingOf(const Object& eye) {
    Vec3 f = eye.forward();
    return std::hypot(f.x, f.z) > 1e-4f ? f : eye.up();
}

// Half the horizontal field of view. For a vertical 60 degrees at 16:9, 0.577 times 1.778 is
// 1.026, whose arctangent is about 46 degrees.
float halfWidthDegrees(const Camera& camera) {
    float tanV = std::tan(camera.fieldOfView * 0.5f * kDegToRad);
    return std::atan(tanV * camera.aspect()) * kRadToDeg;
}

struct Threat {
    Object* enemy = nullptr;
    float turn = 0;      // degrees, positive to the right
    float distance = 0;  // world units from the eye
};

}  // namespace

std::optional<float> ThreatArrows::turnToFace(const Camera& camera, Vec3 point) {
    const Object& eye = camera.object();
    Vec3 d = point - eye.position();
    float z = dot(d, eye.forward()), x = dot(d, eye.right()), y = dot(d, eye.up());
    float tanV = std::tan(camera.fieldOfView * 0.5f * kDegToRad);
    float tanH = tanV * camera.aspect();
    // At depth z the view reaches z * tanH sideways and z * tanV up or down. An enemy ahead but
    // above or below that also counts as out of view, with a turn that may be near 0.
    if (z > 0 && std::abs(x) <= z * tanH && std::abs(y) <= z * tanV) return std::nullopt;
    Vec3 h = headingOf(eye);
    return wrapDegrees((std::atan2(d.x, d.z) - std::atan2(h.x, h.z)) * kRadToDeg);
}

void ThreatArrows::lateFrameTick() {
    // Emptied first, so a slot left unused names no enemy. With no camera or after game over,
    // threats stays empty and the loop below hides the arrows.
    shownFor.assign(arrows.size(), Ref<Object>{});
    std::vector<Threat> threats;
    Camera* camera = render::mainCamera();
    if (camera && !GameController::endGame) {
        Vec3 eye = camera->object().position();
        for (Object* enemy : findAllWithTag(tags::Enemy)) {
            Vec3 body = enemy->position() + Vec3{0, bodyHeight, 0};
            if (auto turn = turnToFace(*camera, body))
                threats.push_back({enemy, *turn, distance(body, eye)});
        }
    }
    std::sort(threats.begin(), threats.end(),
              [](const Threat& a, const Threat& b) { return a.distance < b.distance; });
    float edgeTurn = camera ? halfWidthDegrees(*camera) : 0;
    for (std::size_t i = 0; i < arrows.size(); ++i) {
        Object* arrow = arrows[i].get();
        if (!arrow) continue;
        if (i >= threats.size()) {
            arrow->setActive(false);
            continue;
        }
        float span = farDistance - nearDistance;
        // With the defaults 4 and 24, an enemy at 14 gives 0.5, hence a side of 64 pixels and
        // alpha 0.675. A span of 0 or less becomes a hard step at nearDistance, which avoids
        // dividing by zero.
        float far = span > 0 ? std::clamp((threats[i].distance - nearDistance) / span, 0.0f, 1.0f)
                             : (threats[i].distance > nearDistance ? 1.0f : 0.0f);
        show(*arrow, threats[i].turn, 1 - far, edgeTurn);
        shownFor[i] = Ref<Object>(threats[i].enemy);
    }
}

void ThreatArrows::show(Object& arrow, float turn, float nearness, float edgeTurn) {
    UiRect* rect = arrow.component<UiRect>();
    Image* image = arrow.component<Image>();
    if (!rect || !image) return;
    // With edgeTurn 45 and the default heights, a turn of 90 gives 45 / 135, a third, so the arrow
    // sits at about 0.417. The clamp below holds enemies whose turn is under edgeTurn at highest.
    float round = edgeTurn < 180 ? (std::abs(turn) - edgeTurn) / (180 - edgeTurn) : 0;
    float up = highest - std::clamp(round, 0.0f, 1.0f) * (highest - lowest);
    float side = farSize + (nearSize - farSize) * nearness;
    bool right = turn > 0;
    // The height is an anchor, a share of the area whatever its size in pixels.
    rect->anchorMin = rect->anchorMax = {right ? 1.0f : 0.0f, up};
    // The pivot lies on the same side as the anchor, so edgeMargin is the gap to the arrow's outer
    // side whatever its size.
    rect->pivot = {right ? 1.0f : 0.0f, 0.5f};
    rect->position = {right ? -edgeMargin : edgeMargin, 0};
    rect->size = {side, side};
    image->texture = right ? rightTexture : leftTexture;
    image->color = {color.r, color.g, color.b, farAlpha + (nearAlpha - farAlpha) * nearness};
    arrow.setActive(true);
}

}  // namespace rs
