#pragma once
// The developer log on spdlog: one plain line per message, exactly as the game wrote it,
// echoed to standard error and kept in memory for tests and reports.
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

    explicit Log(bool echo);
    ~Log();

    void write(Level level, std::string_view text);
    const std::vector<Line>& lines() const;
    std::vector<std::string> texts() const;
    bool contains(std::string_view text) const;
    void clear();

private:
    struct Capture;
    std::shared_ptr<Capture> capture_;
    std::shared_ptr<spdlog::logger> logger_;
};

}  // namespace rs::engine
