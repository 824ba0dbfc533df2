#pragma once
// The free-roam view: the body turns about the vertical axis, the camera about its own
// horizontal axis, clamped through the tangent of the half angle so the pitch never passes the
// limits however far the look axis is pushed. Cursor capture belongs to the presentation layer:
// here the wanted state is kept (Escape released frees it, a primary-button release captures
// it) and the window is asked for capture every frame the view turns; it captures the mouse on
// a click in the game view, never on a UI control, a headless run or a touch.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

struct MouseLook {
    float XSensitivity = 2;  // degrees per unit of "Mouse X"
    float YSensitivity = 2;  // degrees per unit of "Mouse Y"
    bool clampVerticalRotation = true;
    float MinimumX = -90;  // degrees
    float MaximumX = 90;
    bool smooth = false;
    float smoothTime = 5;  // interpolation rate per second towards the target rotations
    bool lockCursor = true;

    static void fields(FieldList<MouseLook>& f) {
        RS_FIELD(f, XSensitivity);
        RS_FIELD(f, YSensitivity);
        RS_FIELD(f, clampVerticalRotation);
        RS_FIELD(f, MinimumX);
        RS_FIELD(f, MaximumX);
        RS_FIELD(f, smooth);
        RS_FIELD(f, smoothTime);
        RS_FIELD(f, lockCursor);
    }

    void Init(const Object& character, const Object& camera);
    void LookRotation(Object& character, Object& camera);
    void SetCursorLock(bool value);
    void UpdateCursorLock();

    Quat ClampRotationAroundXAxis(Quat q) const;
    bool cursorLocked() const { return m_cursorIsLocked; }
    Quat cameraTarget() const { return m_CameraTargetRot; }

private:
    Quat m_CharacterTargetRot;
    Quat m_CameraTargetRot;
    bool m_cursorIsLocked = true;
};

// Spherical interpolation by t in [0, 1] (clamped), along the shorter arc.
Quat slerpRotation(Quat a, Quat b, float t);

}  // namespace rs
