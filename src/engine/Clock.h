#pragma once
// The simulation clock behind core/time.h. Headless runs and tests use a fixed frame length so
// that every run with the same seed and input is the same run.

namespace rs::engine {

struct Clock {
    double frameLength = 1.0 / 60.0;  // fixed frame length for headless runs and tests
    float physicsStep = 0.02f;
    float maxPhysicsStepsPerFrame = 8;  // keeps a long frame from spiralling

    float scale = 1;
    float frameDelta = 0;
    float unscaledDelta = 0;
    double gameTime = 0;
    double unscaledTime = 0;
    long long frame = 0;
    double physicsAccumulator = 0;

    void beginFrame(double unscaledSeconds) {
        ++frame;
        unscaledDelta = static_cast<float>(unscaledSeconds);
        frameDelta = static_cast<float>(unscaledSeconds * scale);
        unscaledTime += unscaledSeconds;
        gameTime += unscaledSeconds * scale;
        physicsAccumulator += unscaledSeconds * scale;
    }
};

}  // namespace rs::engine
