#include "character/LookSettings.h"

#include <algorithm>

#include "core/input.h"
#include "core/prefs.h"

namespace rs::look {

namespace {
constexpr const char* kSensitivityKey = "LookSensitivity";
constexpr const char* kInvertKey = "InvertLook";
constexpr const char* kGyroKey = "GyroAim";

// The views read these every frame, and a store read is a database query: they are held here,
// read from the store when a look starts and written through by the setters, the only way the
// game itself changes them.
struct Held {
    bool loaded = false;
    int hundredths = kDefaultHundredths;
    bool inverted = false;
    bool gyroAim = false;
};
Held held;
int programsPlaying = 0;

const Held& current() {
    if (!held.loaded) reload();
    return held;
}
}  // namespace

void reload() {
    held.hundredths =
        std::clamp(prefs::get(kSensitivityKey, kDefaultHundredths), kMinHundredths, kMaxHundredths);
    held.inverted = prefs::get(kInvertKey, 0) != 0;
    held.gyroAim = prefs::get(kGyroKey, 0) != 0;
    held.loaded = true;
}

int sensitivityHundredths() {
    return current().hundredths;
}

float sensitivity() {
    return static_cast<float>(sensitivityHundredths()) / 100.0f;
}

bool inverted() {
    return current().inverted;
}

void setSensitivityHundredths(int hundredths) {
    int h = std::clamp(hundredths, kMinHundredths, kMaxHundredths);
    prefs::set(kSensitivityKey, h);
    current();  // the other setting is held from the store too, not left at its default
    held.hundredths = h;
}

void setInverted(bool on) {
    prefs::set(kInvertKey, on ? 1 : 0);
    current();
    held.inverted = on;
}

bool gyroAim() {
    return current().gyroAim;
}

void setGyroAim(bool on) {
    prefs::set(kGyroKey, on ? 1 : 0);
    current();
    held.gyroAim = on;
}

Vec2 gyroTurn() {
    if (programsPlaying > 0 || !gyroAim() || !input::hasGyroscope()) return {};
    return input::deviceTurn() * sensitivity();
}

float turnScale() {
    return programsPlaying > 0 ? 1.0f : sensitivity();
}

float pitchScale() {
    if (programsPlaying > 0) return 1.0f;
    return inverted() ? -sensitivity() : sensitivity();
}

void programStartsPlaying() {
    ++programsPlaying;
}

void programStopsPlaying() {
    if (programsPlaying > 0) --programsPlaying;
}

}  // namespace rs::look
