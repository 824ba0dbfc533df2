#pragma once
// Enumerations that scene data names by text. Each is declared once, with its names taken
// from the same list, so the two can never drift apart:
//
//   RS_ENUM(GunStyles, nonautomatic, automatic);
//
// declares `enum class GunStyles : int`, numbered from 0 in order, the array
// kGunStylesNames and enumNames(GunStyles), which fields.h uses to read and write the value.
// Give no values (`= 2`): the position in the list is the value.
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace rs::enums {

constexpr bool isNameChar(char c) {
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The list as the preprocessor spells it: names, commas and single spaces.
constexpr bool isPlainList(std::string_view list) {
    bool inName = false, afterName = false;
    for (char c : list) {
        if (isNameChar(c)) {
            if (afterName) return false;  // two names without a comma between
            inName = true;
        } else if (c == ' ') {
            afterName = afterName || inName;
            inName = false;
        } else if (c == ',') {
            if (!inName && !afterName) return false;  // an empty entry
            inName = afterName = false;
        } else {
            return false;  // a value, a cast or anything else that is not a name
        }
    }
    return inName || afterName;
}

constexpr std::size_t count(std::string_view list) {
    std::size_t n = 1;
    for (char c : list) n += c == ',';
    return n;
}

template <std::size_t N>
constexpr std::array<std::string_view, N> split(std::string_view list) {
    std::array<std::string_view, N> names{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < N; ++i) {
        while (at < list.size() && !isNameChar(list[at])) ++at;
        std::size_t end = at;
        while (end < list.size() && isNameChar(list[end])) ++end;
        names[i] = list.substr(at, end - at);
        at = end;
    }
    return names;
}

}  // namespace rs::enums

#define RS_ENUM(Name, ...)                                                  \
    enum class Name : int { __VA_ARGS__ };                                  \
    inline constexpr auto k##Name##Names =                                  \
        ::rs::enums::split<::rs::enums::count(#__VA_ARGS__)>(#__VA_ARGS__); \
    constexpr std::span<const std::string_view> enumNames(Name) {           \
        return k##Name##Names;                                              \
    }                                                                       \
    static_assert(::rs::enums::isPlainList(#__VA_ARGS__),                   \
                  "RS_ENUM takes plain names; each is numbered by its place in the list")
