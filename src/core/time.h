#pragma once
// The engine's simulation clock. Game code reads only this clock, never wall time, so that a
// run with the same seed and input script plays the same way every time.
//
// Time scale multiplies game time: at 0 scaled waits, tweens, physics ticks, animation and
// navigation stand still, while frame ticks go on (a paused game still refreshes its labels).

namespace rs {

float frameDelta();          // scaled seconds of the current frame
float unscaledFrameDelta();  // real frame length, unaffected by the time scale
float physicsStep();         // the fixed length of one physics tick, in seconds
float timeScale();
void setTimeScale(float scale);  // clamped to >= 0
double gameTime();               // scaled seconds since the engine started
double unscaledTime();           // unscaled seconds since the engine started
long long frameCount();          // frames begun since the engine started

}  // namespace rs
