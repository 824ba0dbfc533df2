#pragma once
// Registered fields as JSON, both ways: the scene loader reads a component entry with
// readFields, the report writes one with writeFields, so the two directions cannot drift
// apart. A bad value stops the read with a JsonFieldError (the JSON pointer of the place and
// what is wrong), which the loader turns into its one line.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <string>

namespace rs {
class Component;
class Object;
class ComponentRegistry;
struct ComponentType;
}  // namespace rs

namespace rs::engine {

class Resources;

// A list field in scene data holds at most this many elements: each is made when the scene is
// read. The game's longest list (the enemy templates) has a handful.
inline constexpr std::size_t kMaxListElements = 10'000;

struct JsonFieldError {
    std::string pointer;
    std::string message;
};

[[noreturn]] void failAt(const std::string& pointer, const std::string& message);

// What a read needs from the file it reads: its references by id or path, and resources.
struct JsonFieldSources {
    ComponentRegistry& registry;
    Resources& resources;
    std::function<Object*(const std::string&)> resolve;  // nullptr when nothing matches
};

// A finite number that fits a float.
float readFloat(const nlohmann::json& j, const std::string& pointer);
// An array of `min` to `max` such numbers into out[0..].
void readFloats(const nlohmann::json& j, const std::string& pointer, float* out, std::size_t min,
                std::size_t max);

// A whole entry makes a component from scratch, so a required field it leaves out is a fault.
// An override entry changes a component copied from a template: it names only the fields it
// changes (a required one may still not be set to null) and may name the copied object it
// targets with "object", which the caller reads.
enum class FieldEntry { Whole, Override };

// Reads a component entry ({"type": ..., "enabled": ..., fields...}) into `component`, of
// `type`, on `owner`; "type" is the caller's and is not read here. Unknown keys are faults.
void readFields(const JsonFieldSources& sources, const nlohmann::json& entry,
                const std::string& pointer, const Object& owner, const ComponentType& type,
                Component& component, FieldEntry kind = FieldEntry::Whole);

// A readable name for a reference: the path of names from the root.
std::string objectPath(const Object& o);
// The registered fields of one component, as the report shows them.
nlohmann::json writeFields(const Component& component);

}  // namespace rs::engine
