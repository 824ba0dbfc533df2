#include "engine/presentation/DeviceOrientation.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include "engine/input/VirtualInput.h"

namespace rs::engine {

#ifdef __EMSCRIPTEN__

namespace {

EM_BOOL onOrientation(int /*type*/, const EmscriptenDeviceOrientationEvent* e, void* data) {
    // The screen's rotation picks which of the device's tilts is the view's pitch.
    int angle = EM_ASM_INT(
        { return (screen.orientation && screen.orientation.angle) || window.orientation || 0; });
    static_cast<VirtualInput*>(data)->setDeviceOrientation(static_cast<float>(e->alpha),
                                                           static_cast<float>(e->beta),
                                                           static_cast<float>(e->gamma), angle);
    return EM_FALSE;
}

}  // namespace

bool deviceReportsOrientation() {
    return EM_ASM_INT({ return 'DeviceOrientationEvent' in window ? 1 : 0; }) != 0;
}

void listenToDeviceOrientation(VirtualInput& input) {
    emscripten_set_deviceorientation_callback(&input, EM_TRUE, onOrientation);
}

void stopListeningToDeviceOrientation() {
    emscripten_set_deviceorientation_callback(nullptr, EM_TRUE, nullptr);
}

#else

bool deviceReportsOrientation() {
    return false;
}
void listenToDeviceOrientation(VirtualInput&) {}
void stopListeningToDeviceOrientation() {}

#endif

}  // namespace rs::engine
