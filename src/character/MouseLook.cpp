#include "character/MouseLook.h"

#include <algorithm>
#include <cmath>

#include "character/LookSettings.h"
#include "core/input.h"
#include "core/time.h"

namespace rs {

Quat slerpRotation(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    a = a.normalized();
    b = b.normalized();
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0) {  // q and -q are the same rotation: take the shorter way
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa = 1 - t, wb = t;
    if (d < 0.9995f) {  // nearly equal rotations interpolate linearly without dividing by ~0
        float theta = std::acos(d);
        float s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

void MouseLook::Init(const Object& character, const Object& camera) {
    look::reload();  // a new scene sees what the store holds now
    m_CharacterTargetRot = character.localRotation();
    m_CameraTargetRot = camera.localRotation();
}

Quat MouseLook::ClampRotationAroundXAxis(Quat q) const {
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1;
    float angleX = 2.0f * kRadToDeg * std::atan(q.x);
    angleX = std::clamp(angleX, MinimumX, MaximumX);
    q.x = std::tan(0.5f * kDegToRad * angleX);
    return q;
}

void MouseLook::LookRotation(Object& character, Object& camera) {
    // The player's own multiplier and inversion (the pause panel's) ride on the tuned values.
    Vec2 gyro = look::gyroTurn();
    float yRot = input::axis("Mouse X") * XSensitivity * look::turnScale() + gyro.x;
    float xRot = input::axis("Mouse Y") * YSensitivity * look::pitchScale() + gyro.y;
    m_CharacterTargetRot = m_CharacterTargetRot * Quat::euler(0, yRot, 0);
    m_CameraTargetRot = m_CameraTargetRot * Quat::euler(-xRot, 0, 0);
    if (clampVerticalRotation) m_CameraTargetRot = ClampRotationAroundXAxis(m_CameraTargetRot);
    if (smooth) {
        float t = smoothTime * frameDelta();
        character.setLocalRotation(
            slerpRotation(character.localRotation(), m_CharacterTargetRot, t));
        camera.setLocalRotation(slerpRotation(camera.localRotation(), m_CameraTargetRot, t));
    } else {
        character.setLocalRotation(m_CharacterTargetRot);
        camera.setLocalRotation(m_CameraTargetRot);
    }
    UpdateCursorLock();
}

void MouseLook::SetCursorLock(bool value) {
    lockCursor = value;
    if (!lockCursor) m_cursorIsLocked = false;
}

void MouseLook::UpdateCursorLock() {
    if (!lockCursor) return;
    // The window acts on it: a click in the game view captures the mouse, Escape frees it.
    input::wantPointerCapture();
    if (input::keyReleased("Escape"))
        m_cursorIsLocked = false;
    else if (input::pointerReleased())
        m_cursorIsLocked = true;
}

}  // namespace rs
