#pragma once
// JSON text from files a player or an attacker may have written: scenes, templates, animator
// controllers, input scripts and the settings file. Nesting is limited before the text is
// parsed, so neither the parse nor a reader recurses without bound; every error names its
// place; and file content quoted in an error is escaped and cut short, and the whole line cut
// once more by errorLine(), so the error stays one short readable line that cannot drive the
// terminal.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace rs::engine {

// Arrays and objects inside each other, at most. The game's scenes nest less than 20 deep; a
// scene object takes two levels (the object and its "children" array), so this allows trees
// 128 objects deep.
inline constexpr int kMaxJsonDepth = 256;
// Characters of file content an error quotes before it cuts the rest to "...".
inline constexpr std::size_t kMaxQuoted = 80;
// Characters of a whole error line, at most: a place of many short steps is as long as a
// place can be (a JSON pointer 256 levels deep), and a line is read at a glance or not at all.
inline constexpr std::size_t kMaxErrorLine = 300;

// Parses JSON text. On failure `error` is one line naming the place and quoting none of the
// text: "<shownName>: malformed JSON at line L, column C, <pointer>: <what is wrong>".
bool parseJsonText(std::string_view text, std::string_view shownName, nlohmann::json& out,
                   std::string& error);

// File content made fit for a one-line error: control characters spelled as \u00XX, and at
// most kMaxQuoted characters followed by "...".
std::string excerpt(std::string_view text);
// Control characters spelled as \u00XX; nothing is cut.
std::string printable(std::string_view text);
// A loader's error line as it is reported: control characters spelled as \u00XX, and at most
// kMaxErrorLine characters; a longer line keeps its start and its end, with "..." for the
// middle. Every reader of the files above makes its line with this, last.
std::string errorLine(std::string_view line);
// An object key as a JSON pointer step of an error line: "~" becomes "~0" and "/" becomes
// "~1", and the key goes through excerpt() so a hostile key cannot break or flood the line.
std::string jsonPointerKey(std::string_view key);
// "line L, column C" of a byte offset, for messages about malformed text.
std::string textPlace(std::string_view text, std::size_t byte);
// Reads a whole file; false when it cannot be read.
bool readFile(const std::filesystem::path& file, std::string& out);

}  // namespace rs::engine
