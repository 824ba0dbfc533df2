#pragma once
// The preference store: persistent integers by text key. It outlives the process; every change
// is committed at once, or, when the store's file cannot take it now, kept beside it and
// written as soon as it can be.
#include <climits>
#include <string_view>

namespace rs::prefs {

bool has(std::string_view key);
int get(std::string_view key, int fallback = 0);
void set(std::string_view key, int value);
// Adds `amount` to the stored value in one step of the store, so what another game on the same
// store adds meanwhile is kept, never overwritten by a count remembered here. A missing key
// counts as 0 and a stored value outside min..max as the nearer bound; the result is kept
// within min..max. Returns the value now stored.
int add(std::string_view key, int amount, int min = INT_MIN, int max = INT_MAX);

}  // namespace rs::prefs
