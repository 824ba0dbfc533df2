#pragma once
// The state of a run as JSON, for --report and for tests: counters, loaded scenes, the log,
// and every loaded object with its components' registered fields.
#include <nlohmann/json_fwd.hpp>

#include <string>

namespace rs {
class Component;
}

namespace rs::engine {

class Engine;

nlohmann::json buildReport(Engine& engine, double wallSeconds);
// The registered fields of one component, as the report shows them.
nlohmann::json dumpFields(const Component& component);
bool writeReport(Engine& engine, double wallSeconds, const std::string& file, std::string& error);

}  // namespace rs::engine
