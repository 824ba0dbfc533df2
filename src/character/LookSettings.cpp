#include "character/LookSettings.h"

#include <algorithm>

#include "core/prefs.h"

namespace rs::look {

namespace {
constexpr const char* kSensitivityKey = "LookSensitivity";
constexpr const char* kInvertKey = "InvertLook";
}  // namespace

int sensitivityHundredths() {
    return std::clamp(prefs::get(kSensitivityKey, kDefaultHundredths), kMinHundredths,
                      kMaxHundredths);
}

float sensitivity() {
    return static_cast<float>(sensitivityHundredths()) / 100.0f;
}

bool inverted() {
    return prefs::get(kInvertKey, 0) != 0;
}

void setSensitivityHundredths(int hundredths) {
    prefs::set(kSensitivityKey, std::clamp(hundredths, kMinHundredths, kMaxHundredths));
}

void setInverted(bool on) {
    prefs::set(kInvertKey, on ? 1 : 0);
}

}  // namespace rs::look
