/*
 * Sends each message through one spdlog logger to a list in memory and, when asked for, to a file
 * and standard error. The constructor fixes the set of sinks; the reading methods and clear() work
 * on the memory list alone. The sinks take no locks, so only one thread at a time may use a log.
 */
#include "engine/stores/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

namespace rs::engine {

struct Log::Capture : spdlog::sinks::base_sink<spdlog::details::null_mutex> {
    std::vector<Line> lines;

protected:
    // The payload is a view valid only during this call, so its text is copied; it is the bare
    // message, before any pattern.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        Level level = msg.level >= spdlog::level::err    ? Level::Error
                      : msg.level >= spdlog::level::warn ? Level::Warning
                                                         : Level::Info;
        lines.push_back({level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}
};

Log::Log(bool echo) : Log(echo ? Echo::All : Echo::None, {}) {}

Log::Log(Echo echo, const std::filesystem::path& file) : capture_(std::make_shared<Capture>()) {
    std::vector<spdlog::sink_ptr> sinks{capture_};
    if (!file.empty()) {
        try {
            // `true` empties an existing file first. If opening fails, the log carries on without
            // a file.
            sinks.push_back(
                std::make_shared<spdlog::sinks::basic_file_sink_st>(file.string(), true));
        } catch (const spdlog::spdlog_ex&) {
            fileError_ = file.string() + ": cannot write the log file";
        }
    }
    if (echo != Echo::None) {
        auto terminal = std::make_shared<spdlog::sinks::stderr_sink_st>();
        // The limit sits on this sink alone: the memory list and the file still get Info lines.
        if (echo == Echo::WarningsAndErrors) terminal->set_level(spdlog::level::warn);
        sinks.push_back(terminal);
    }
    // Not registered with spdlog's global registry: every engine has its own log.
    logger_ = std::make_shared<spdlog::logger>("game", sinks.begin(), sinks.end());
    logger_->set_pattern("%v");
    logger_->set_level(spdlog::level::info);
    // Every line reaches the file at once: a run that dies keeps its log up to the end.
    logger_->flush_on(spdlog::level::info);
}

Log::~Log() = default;

void Log::write(Level level, std::string_view text) {
    switch (level) {
        case Level::Info:
            // Passed as an argument, the text may contain braces without their being read as
            // format fields.
            logger_->info("{}", text);
            break;
        case Level::Warning:
            logger_->warn("{}", text);
            break;
        case Level::Error:
            logger_->error("{}", text);
            break;
    }
}

// The live list, not a copy: a later write() can invalidate iterators into it.
const std::vector<Log::Line>& Log::lines() const {
    return capture_->lines;
}

std::vector<std::string> Log::texts() const {
    std::vector<std::string> out;
    for (auto& l : capture_->lines) out.push_back(l.text);
    return out;
}

// Compares whole lines: "saved" does not match "saved 3 values".
bool Log::contains(std::string_view text) const {
    return std::any_of(capture_->lines.begin(), capture_->lines.end(),
                       [&](const Line& l) { return l.text == text; });
}

void Log::clear() {
    capture_->lines.clear();
}

}  // namespace rs::engine
