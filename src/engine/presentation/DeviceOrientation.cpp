#include "engine/presentation/DeviceOrientation.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/input/VirtualInput.h"

namespace rs::engine {

#ifdef __EMSCRIPTEN__

namespace {
VirtualInput* g_input = nullptr;
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void rs_device_orientation(double alpha, double beta, double gamma,
                                                           int screenAngle) {
    if (g_input)
        g_input->setDeviceOrientation(static_cast<float>(alpha), static_cast<float>(beta),
                                      static_cast<float>(gamma), screenAngle);
}

bool deviceReportsOrientation() {
    return EM_ASM_INT({ return 'DeviceOrientationEvent' in window ? 1 : 0; }) != 0;
}

// A listener of our own rather than the toolchain's: a browser without a sensor reports
// readings with no values, which the toolchain's passes on as zeros, and a jump from zeros to
// the first real reading would turn the view.
void listenToDeviceOrientation(VirtualInput& input) {
    g_input = &input;
    EM_ASM({
        if (Module.rsOrientation) return;
        Module.rsOrientation = function(e) {
            if (e.alpha == null || e.beta == null || e.gamma == null) return;
            var angle = (screen.orientation && screen.orientation.angle) || window.orientation || 0;
            Module._rs_device_orientation(e.alpha, e.beta, e.gamma, angle);
        };
        window.addEventListener('deviceorientation', Module.rsOrientation, true);
    });
}

void stopListeningToDeviceOrientation() {
    g_input = nullptr;
    EM_ASM({
        if (!Module.rsOrientation) return;
        window.removeEventListener('deviceorientation', Module.rsOrientation, true);
        Module.rsOrientation = null;
    });
}

#else

bool deviceReportsOrientation() {
    return false;
}
void listenToDeviceOrientation(VirtualInput&) {}
void stopListeningToDeviceOrientation() {}

#endif

}  // namespace rs::engine
