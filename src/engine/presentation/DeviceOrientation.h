#pragma once
// The device's orientation as a phone's browser reports it, fed to the input state for gyro aim.
// Only the browser build has it; elsewhere nothing reports and nothing is fed.
namespace rs::engine {

class VirtualInput;

// Whether the page can report the device's orientation at all.
bool deviceReportsOrientation();
// Starts feeding `input` with each reading; stop() before `input` goes.
void listenToDeviceOrientation(VirtualInput& input);
void stopListeningToDeviceOrientation();

}  // namespace rs::engine
