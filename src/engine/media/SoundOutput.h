#pragma once
// Where the mix goes: the default OpenAL device, or a loopback device that renders the mix
// into memory on demand, so a headless run hears exactly the frames it played. The loopback
// functions are looked up at run time, so the code builds on any OpenAL, also one without them.
#include <memory>
#include <string>
#include <vector>

namespace rs::engine {

class Log;

class SoundOutput {
public:
    // The default device, or nothing and a one-line reason. With `quiet`, what the libraries
    // print while they look for a device goes to `log` as info lines instead of the terminal.
    static std::unique_ptr<SoundOutput> openDevice(Log& log, bool quiet, std::string& error);
    // Stereo float frames at `rate` per second.
    static std::unique_ptr<SoundOutput> openLoopback(int rate, std::string& error);
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // AL calls go to the current context, one per process: a mixer makes its own current
    // before it calls.
    void makeCurrent();
    bool loopback() const;
    int rate() const;
    // Loopback only: the next `frames` frames of the mix, appended to `out` (left, right, ...).
    void render(int frames, std::vector<float>& out);

private:
    struct Al;
    explicit SoundOutput(std::unique_ptr<Al> al);
    std::unique_ptr<Al> al_;
};

}  // namespace rs::engine
