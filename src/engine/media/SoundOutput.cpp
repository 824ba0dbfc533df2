#include "engine/media/SoundOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#else
// The browser's OpenAL ships no extension header; the loopback entry points are looked up at
// run time anyway, so their types and the format tokens of ALC_SOFT_loopback are enough.
using LPALCLOOPBACKOPENDEVICESOFT = ALCdevice* (*)(const ALCchar*);
using LPALCRENDERSAMPLESSOFT = void (*)(ALCdevice*, ALCvoid*, ALCsizei);
constexpr ALCint ALC_FORMAT_CHANNELS_SOFT = 0x1990;
constexpr ALCint ALC_FORMAT_TYPE_SOFT = 0x1991;
constexpr ALCint ALC_STEREO_SOFT = 0x1501;
constexpr ALCint ALC_FLOAT_SOFT = 0x1406;
#endif

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#define RS_ALSA_QUIET 1
#endif

#include "engine/stores/Log.h"

namespace rs::engine {

struct SoundOutput::Al {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;  // set on a loopback device only
    int rate = 0;

    ~Al() {
        if (context) {
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
    bool makeContext(const ALCint* attributes, std::string& error) {
        context = alcCreateContext(device, attributes);
        if (!context || !alcMakeContextCurrent(context)) {
            error = "audio: the sound device refuses a mix context; playing silent";
            return false;
        }
        ALCint r = 0;
        alcGetIntegerv(device, ALC_FREQUENCY, 1, &r);
        rate = r > 0 ? r : 44100;
        return true;
    }
};

namespace {

#ifdef RS_ALSA_QUIET
// ALSA prints why it found no card (eight lines on a machine without one) through its own
// error handler, straight to the terminal. Its handler is set through the library OpenAL
// Soft already loaded, found by name, so no ALSA header is needed and no ALSA is required.
std::vector<std::string>* alsaLines = nullptr;

extern "C" void collectAlsaLine(const char* file, int line, const char* function, int err,
                                const char* format, ...) {
    if (!alsaLines) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::string where = std::string(file ? file : "?") + ":" + std::to_string(line) + ":(" +
                        (function ? function : "?") + ") ";
    if (err) where += "error " + std::to_string(err) + ": ";
    alsaLines->push_back("audio: ALSA lib " + where + text);
}

using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaHandler = int (*)(AlsaHandler);

SetAlsaHandler alsaHandlerSetter() {
    return reinterpret_cast<SetAlsaHandler>(dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler"));
}
#endif

// Collects what the libraries would print while the device opens; the lines go to the log.
class QuietOpen {
public:
    QuietOpen(Log& log, bool quiet) : log_(log), quiet_(quiet) {
        if (!quiet_) return;
        // OpenAL Soft reads its log level once, at its first call; a level the user set stays.
        setenv("ALSOFT_LOGLEVEL", "0", 0);
#ifdef RS_ALSA_QUIET
        if ((set_ = alsaHandlerSetter())) {
            alsaLines = &lines_;
            set_(&collectAlsaLine);
        }
#endif
    }
    ~QuietOpen() {
#ifdef RS_ALSA_QUIET
        if (set_) set_(nullptr);  // ALSA's own handler again, for what it says later
        alsaLines = nullptr;
#endif
        for (const std::string& line : lines_) log_.write(Log::Level::Info, line);
    }
    QuietOpen(const QuietOpen&) = delete;
    QuietOpen& operator=(const QuietOpen&) = delete;

private:
    Log& log_;
    bool quiet_;
    std::vector<std::string> lines_;
#ifdef RS_ALSA_QUIET
    SetAlsaHandler set_ = nullptr;
#endif
};

}  // namespace

SoundOutput::SoundOutput(std::unique_ptr<Al> al) : al_(std::move(al)) {}
SoundOutput::~SoundOutput() = default;

std::unique_ptr<SoundOutput> SoundOutput::openDevice(Log& log, bool quiet, std::string& error) {
    auto al = std::make_unique<Al>();
    {
        QuietOpen hush(log, quiet);
        al->device = alcOpenDevice(nullptr);
    }
    if (!al->device) {
        error = "audio: no sound device; playing silent";
        return nullptr;
    }
    if (!al->makeContext(nullptr, error)) return nullptr;
    return std::unique_ptr<SoundOutput>(new SoundOutput(std::move(al)));
}

std::unique_ptr<SoundOutput> SoundOutput::openLoopback(int rate, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "audio: this OpenAL renders no mix into memory (no ALC_SOFT_loopback)";
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto al = std::make_unique<Al>();
    al->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    al->device = open ? open(nullptr) : nullptr;
    if (!al->device || !al->renderSamples) {
        error = "audio: cannot open a loopback sound device";
        return nullptr;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 rate,
                                 0};
    if (!al->makeContext(attributes, error)) return nullptr;
    return std::unique_ptr<SoundOutput>(new SoundOutput(std::move(al)));
}

void SoundOutput::makeCurrent() {
    if (alcGetCurrentContext() != al_->context) alcMakeContextCurrent(al_->context);
}

bool SoundOutput::loopback() const {
    return al_->renderSamples != nullptr;
}

int SoundOutput::rate() const {
    return al_->rate;
}

void SoundOutput::render(int frames, std::vector<float>& out) {
    if (!al_->renderSamples || frames <= 0) return;
    std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(frames) * 2);
    al_->renderSamples(al_->device, out.data() + at, frames);
}

}  // namespace rs::engine
