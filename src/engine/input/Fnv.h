#pragma once
// FNV-1a, 64 bits: the hash of the game data a recording names and of the recording itself,
// shown as "fnv1a64:" and 16 hexadecimal digits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace rs::engine {

class Fnv1a64 {
public:
    void byte(unsigned char c) { h_ = (h_ ^ c) * 1099511628211ull; }
    void bytes(std::string_view data) {
        for (unsigned char c : data) byte(c);
    }
    // Fixed-width values, little-endian, so that the hash is the same on every machine.
    void whole(uint64_t v) {
        for (int i = 0; i < 8; ++i) byte(static_cast<unsigned char>(v >> (8 * i)));
    }
    // memcpy rather than std::bit_cast: the browser toolchain's libc++ has no bit_cast yet.
    void number(double v) { whole(bitsOf<uint64_t>(v)); }
    void number(float v) { whole(bitsOf<uint32_t>(v)); }
    // By its length first, so that no two runs of texts hash the same bytes.
    void text(std::string_view t) {
        whole(t.size());
        bytes(t);
    }

    std::string shown() const {
        char out[40];
        std::snprintf(out, sizeof out, "fnv1a64:%016llx", static_cast<unsigned long long>(h_));
        return out;
    }

private:
    template <class To, class From>
    static To bitsOf(From v) {
        static_assert(sizeof(To) == sizeof(From));
        To out;
        std::memcpy(&out, &v, sizeof out);
        return out;
    }

    uint64_t h_ = 14695981039346656037ull;
};

}  // namespace rs::engine
