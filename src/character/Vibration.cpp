/*
 * Reads and writes one integer preference; any nonzero stored value counts as on.
 */
#include "character/Vibration.h"

#include "core/prefs.h"

namespace rs::vibration {

namespace {
constexpr const char* kKey = "Vibration";
}

bool on() {
    return prefs::get(kKey, 1) != 0;
}

void set(bool value) {
    prefs::set(kKey, value ? 1 : 0);
}

}  // namespace rs::vibration
