// What every reader's error line must be, whatever the bytes: one line, free of control
// characters (they could drive the terminal), and short (values are quoted at most 80
// characters long, and a whole line holds at most 300). A line that breaks this stops the
// fuzzer like a crash.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/world/JsonText.h"

namespace fuzz {

inline constexpr std::size_t kMaxLine = rs::engine::kMaxErrorLine;

inline void checkLine(std::string_view line) {
    bool control = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        auto byte = static_cast<unsigned char>(line[i]);
        auto next = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0;
        if (byte < 0x20 || byte == 0x7f || (byte == 0xc2 && next >= 0x80 && next <= 0x9f))
            control = true;
    }
    if (control || line.size() > kMaxLine) {
        std::fprintf(stderr, "bad error line (%zu characters%s)\n", line.size(),
                     control ? ", control characters" : "");
        std::abort();
    }
}

}  // namespace fuzz
