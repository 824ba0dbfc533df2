#pragma once
// The developer log: one plain line per message, exactly as the game writes it. Players never
// see it. Tests and --report read the captured lines back.
#include <string_view>

namespace rs {

void logLine(std::string_view line);
void logWarning(std::string_view line);
void logError(std::string_view line);

}  // namespace rs
