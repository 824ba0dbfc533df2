#pragma once
// The samples of a PCM WAV clip, for the sound device's buffers. Only what the game's clips
// and common tools write is read (8- or 16-bit integer PCM, mono or stereo); anything else is
// refused with a reason rather than played as noise.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rs::engine {

struct WavData {
    int channels = 1;
    int rate = 0;                  // frames per second
    std::vector<int16_t> samples;  // interleaved when stereo
    float peak = 0;                // largest magnitude, 0..1, for the mix's headroom
};

// The format chunk (at least its 16 standard bytes) and the data chunk of a RIFF WAVE file, the
// data cut to what the file holds: a file cut short still plays what it holds.
struct WavChunks {
    std::string_view format, data;
};
std::optional<WavChunks> wavChunks(std::string_view bytes, std::string& error);

std::optional<WavData> decodeWav(std::string_view bytes, std::string& error);

}  // namespace rs::engine
