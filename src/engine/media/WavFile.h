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

std::optional<WavData> decodeWav(std::string_view bytes, std::string& error);

}  // namespace rs::engine
