#pragma once
// The state of a run as JSON, for --report and for tests: counters, loaded scenes, the log,
// every loaded object with its components' registered fields, and where everything visible is
// on the screen (ui/LayoutReport.h).
#include <nlohmann/json_fwd.hpp>

#include <string>

namespace rs::engine {

class Engine;

nlohmann::json buildReport(Engine& engine, double wallSeconds);
bool writeReport(Engine& engine, double wallSeconds, const std::string& file, std::string& error);

}  // namespace rs::engine
