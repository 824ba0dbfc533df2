#pragma once
// The developer log on spdlog: one plain line per message, exactly as the game wrote it, kept
// whole in memory for tests and reports and in a file when one is given, and echoed to
// standard error (every line, or only warnings and errors so a player's terminal stays quiet).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spdlog {
class logger;
}

namespace rs::engine {

class Log {
public:
    enum class Level { Info, Warning, Error };
    struct Line {
        Level level;
        std::string text;
    };

    enum class Echo { None, WarningsAndErrors, All };

    explicit Log(bool echo);
    // `file` empty: no file. A file that cannot be written leaves fileError() set.
    Log(Echo echo, const std::filesystem::path& file);
    ~Log();

    const std::string& fileError() const { return fileError_; }

    void write(Level level, std::string_view text);
    const std::vector<Line>& lines() const;
    std::vector<std::string> texts() const;
    bool contains(std::string_view text) const;
    void clear();

private:
    struct Capture;
    std::shared_ptr<Capture> capture_;
    std::shared_ptr<spdlog::logger> logger_;
    std::string fileError_;
};

}  // namespace rs::engine
