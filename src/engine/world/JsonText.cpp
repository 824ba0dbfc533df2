#include "engine/world/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace rs::engine {

using nlohmann::json;

namespace {

// Builds the document as the library's own builder does, and also knows the JSON pointer of
// the value being read, so that an error can name it.
class Builder : public nlohmann::json_sax<json> {
public:
    explicit Builder(json& root) : root_(root) {}

    bool null() override { return put(nullptr); }
    bool boolean(bool v) override { return put(v); }
    bool number_integer(number_integer_t v) override { return put(v); }
    bool number_unsigned(number_unsigned_t v) override { return put(v); }
    bool number_float(number_float_t v, const string_t&) override { return put(v); }
    bool string(string_t& v) override { return put(std::move(v)); }
    bool binary(binary_t& v) override { return put(json::binary(std::move(v))); }
    bool start_object(std::size_t) override { return open(json::object()); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool key(string_t& k) override {
        key_ = std::move(k);
        afterKey_ = true;
        return true;
    }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string& lastToken,
                     const json::exception& e) override {
        failedAt_ = position;
        lastToken_ = lastToken;
        failure_ = e.what();
        failureId_ = e.id;
        return false;
    }

    std::size_t failedAt() const { return failedAt_; }
    const std::string& lastToken() const { return lastToken_; }
    const std::string& failure() const { return failure_; }
    int failureId() const { return failureId_; }

    // The pointer of the value the parser was reading.
    std::string pointer() const {
        std::string p;
        for (const std::string& step : steps_) p += step;
        if (!stack_.empty()) p += nextStep();
        return p.empty() ? "/" : p;
    }

private:
    std::string nextStep() const {
        const json& top = *stack_.back();
        if (top.is_array()) return "/" + std::to_string(top.size());
        return afterKey_ ? "/" + jsonPointerKey(key_) : "";
    }

    json* place(json&& v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        afterKey_ = false;
        json& slot = top[key_];
        slot = std::move(v);
        return &slot;
    }
    bool put(json&& v) {
        place(std::move(v));
        return true;
    }
    bool open(json&& container) {
        std::string step = stack_.empty() ? "" : nextStep();
        stack_.push_back(place(std::move(container)));
        steps_.push_back(std::move(step));
        return true;
    }
    bool close() {
        stack_.pop_back();
        steps_.pop_back();
        return true;
    }

    json& root_;
    std::vector<json*> stack_;
    std::vector<std::string> steps_;  // the pointer step to each open container
    std::string key_;
    bool afterKey_ = false;
    std::size_t failedAt_ = 0;
    std::string lastToken_;
    std::string failure_;
    int failureId_ = 0;
};

// The offset of the bracket that opens level kMaxJsonDepth + 1, or npos. A plain scan: it
// does not recurse, and brackets inside strings do not count.
std::size_t tooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// What went wrong, in the library's words but without the text it quotes: the token it last
// read can be a secret (a unit identifier) or megabytes long.
std::string reason(const Builder& b) {
    if (b.failureId() == 406) return "a number out of range";
    std::string what = b.failure();
    if (auto tagEnd = what.find("] "); tagEnd != std::string::npos) what.erase(0, tagEnd + 2);
    // "parse error at line L, column C: " repeats the place given before it.
    if (what.starts_with("parse error")) {
        if (auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    }
    std::string echo = "; last read: '" + b.lastToken() + "'";
    if (auto at = what.find(echo); at != std::string::npos) what.erase(at, echo.size());
    return printable(what);
}

}  // namespace

bool parseJsonText(std::string_view text, std::string_view shownName, json& out,
                   std::string& error) {
    if (std::size_t at = tooDeep(text); at != std::string_view::npos) {
        error = errorLine(std::string(shownName) + ": malformed JSON at " + textPlace(text, at) +
                          ": arrays and objects nested more than " + std::to_string(kMaxJsonDepth) +
                          " deep");
        return false;
    }
    json doc;
    Builder builder(doc);
    if (json::sax_parse(text, &builder)) {
        out = std::move(doc);
        return true;
    }
    std::size_t at = builder.failedAt();
    // The parser stops after the bad token: a number is named where it starts, anything
    // else at its last character.
    if (builder.failureId() == 406 && at >= builder.lastToken().size())
        at -= builder.lastToken().size();
    else if (at > 0)
        --at;
    error = errorLine(std::string(shownName) + ": malformed JSON at " + textPlace(text, at) + ", " +
                      builder.pointer() + ": " + reason(builder));
    return false;
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        // C1 controls (U+0080 to U+009F, two bytes in UTF-8) drive some terminals too.
        bool c1 = byte == 0xc2 && i + 1 < text.size() &&
                  static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                  static_cast<unsigned char>(text[i + 1]) <= 0x9f;
        if (byte < 0x20 || byte == 0x7f || c1) {
            unsigned code = c1 ? static_cast<unsigned char>(text[++i]) : byte;
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
            out += escaped;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {

bool continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// The backslash of a \u00XX spelled by printable() that `at` falls inside, or npos.
std::size_t escapeAround(const std::string& text, std::size_t at) {
    if (at == 0) return std::string::npos;
    std::size_t escape = text.rfind("\\u", at - 1);
    return escape != std::string::npos && at - escape < 6 ? escape : std::string::npos;
}

// `at`, or the start of the character or escape it falls inside.
std::size_t backToCharacter(const std::string& text, std::size_t at) {
    while (at > 0 && continuation(text[at])) --at;
    std::size_t escape = escapeAround(text, at);
    return escape == std::string::npos ? at : escape;
}

// `at`, or the end of the character or escape it falls inside.
std::size_t onToCharacter(const std::string& text, std::size_t at) {
    while (at < text.size() && continuation(text[at])) ++at;
    std::size_t escape = escapeAround(text, at);
    return escape == std::string::npos ? at : std::min(escape + 6, text.size());
}

}  // namespace

std::string errorLine(std::string_view line) {
    std::string out = printable(line);
    if (out.size() <= kMaxErrorLine) return out;
    // The start names the file and where the place begins, the end says what is wrong; the
    // middle of a long place is what a reader can best do without.
    constexpr std::size_t kStart = kMaxErrorLine / 2;
    std::size_t head = backToCharacter(out, kStart);
    std::size_t tail = onToCharacter(out, out.size() - (kMaxErrorLine - kStart - 3));
    return out.substr(0, head) + "..." + out.substr(tail);
}

std::string excerpt(std::string_view text) {
    if (text.size() <= kMaxQuoted) return printable(text);
    // Cut at the start of a UTF-8 character, not inside one.
    std::size_t cut = kMaxQuoted;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
    return printable(text.substr(0, cut)) + "...";
}

std::string jsonPointerKey(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return excerpt(out);
}

std::string textPlace(std::string_view text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool readFile(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return static_cast<bool>(in) || in.eof();
}

}  // namespace rs::engine
