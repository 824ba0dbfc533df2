#pragma once
// The preference store: persistent integers by text key. It outlives the process; every set
// is committed at once.
#include <string_view>

namespace rs::prefs {

bool has(std::string_view key);
int get(std::string_view key, int fallback = 0);
void set(std::string_view key, int value);

}  // namespace rs::prefs
