/*
 * Reads the sound data out of a RIFF WAVE file held in memory. wavChunks walks the chunk list and
 * returns views of the format and data chunks, which point into the caller's bytes and must not
 * outlive them. decodeWav runs that first, then reads and checks the format, and only then
 * converts the samples to 16 bits and measures their peak. A refused file gives nullopt and a
 * reason in `error`.
 */
#include "engine/media/WavFile.h"

#include <algorithm>
#include <cstdlib>

namespace rs::engine {

namespace {

// Little-endian, so the highest byte is shifted in first: 44 AC gives 0xAC, then 0xAC44 = 44100.
// The caller must ensure that `at + bytes` stays within `b`.
uint32_t le(std::string_view b, std::size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

struct Format {
    int tag = 0, channels = 0, rate = 0, bits = 0;
};

// WAVE_FORMAT_EXTENSIBLE names its real format in the first two bytes of a sub-format GUID.
constexpr int kPcm = 1;
constexpr int kExtensible = 0xFFFE;

// `chunk` holds at least the 16 standard bytes (wavChunks sees to it).
Format readFormat(std::string_view chunk) {
    Format f{static_cast<int>(le(chunk, 0, 2)), static_cast<int>(le(chunk, 2, 2)),
             static_cast<int>(le(chunk, 4, 4)), static_cast<int>(le(chunk, 14, 2))};
    // A shorter extensible chunk keeps its tag, which decodeWav then refuses.
    if (f.tag == kExtensible && chunk.size() >= 26) f.tag = static_cast<int>(le(chunk, 24, 2));
    return f;
}

// Divides by sample width and channel count, so decodeWav must have checked both.
void appendSamples(const Format& f, std::string_view data, WavData& out) {
    const std::size_t width = static_cast<std::size_t>(f.bits / 8);
    // Whole frames only: a device buffer holds no half of a stereo frame.
    const std::size_t frames = data.size() / width / static_cast<std::size_t>(f.channels);
    const std::size_t count = frames * static_cast<std::size_t>(f.channels);
    out.samples.reserve(count);
    int16_t peak = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // 8-bit samples are unsigned around 128: 0 becomes -32768 and 255 becomes 32512.
        int16_t s = f.bits == 8
                        ? static_cast<int16_t>((static_cast<int>(le(data, i, 1)) - 128) * 256)
                        : static_cast<int16_t>(le(data, i * 2, 2));
        out.samples.push_back(s);
        // The magnitude of -32768 does not fit int16_t, so it counts as 32767 and the peak stays
        // within 1.
        peak =
            std::max<int16_t>(peak, s == INT16_MIN ? INT16_MAX : static_cast<int16_t>(std::abs(s)));
    }
    out.peak = static_cast<float>(peak) / 32767.0f;
}

}  // namespace

std::optional<WavChunks> wavChunks(std::string_view b, std::string& error) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        error = "not a WAV file";
        return std::nullopt;
    }
    std::string_view format;
    // Chunks follow the 12-byte header, each padded to an even size.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        std::string_view id = b.substr(at, 4);
        std::size_t size = le(b, at + 4, 4);
        // The loop condition keeps this subtraction from wrapping below zero.
        std::string_view body = b.substr(at + 8, std::min(size, b.size() - at - 8));
        if (id == "fmt ") {
            format = body;
        } else if (id == "data") {
            // A data chunk ahead of a usable format ends the search with the error below.
            if (format.size() < 16) break;
            return WavChunks{format, body};
        }
        // A chunk of 5 bytes at 12 puts the next at 12 + 8 + 5 + 1 = 26.
        at += 8 + size + (size & 1);
    }
    error = "WAV file without a format and a data chunk";
    return std::nullopt;
}

std::optional<WavData> decodeWav(std::string_view b, std::string& error) {
    auto chunks = wavChunks(b, error);
    if (!chunks) return std::nullopt;
    Format format = readFormat(chunks->format);
    if (format.tag != kPcm || (format.bits != 8 && format.bits != 16) || format.channels < 1 ||
        format.channels > 2 || format.rate <= 0) {
        error = "unsupported WAV format (only 8- or 16-bit PCM, mono or stereo)";
        return std::nullopt;
    }
    WavData out;
    out.channels = format.channels;
    out.rate = format.rate;
    appendSamples(format, chunks->data, out);
    return out;
}

}  // namespace rs::engine
