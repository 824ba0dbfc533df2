/*
 * Turns the state of a running engine into one JSON document and writes it to a file. buildReport
 * gathers clock, scenes, log, objects with their components, debug lines, lighting and screen
 * layout; writeReport serialises that and reports a failed write through its error text.
 */
#include "engine/world/Report.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/components.h"
#include "engine/Engine.h"
#include "engine/render/Render.h"
#include "engine/ui/LayoutReport.h"
#include "engine/world/JsonFields.h"
#include "engine/world/SceneSwitcher.h"

namespace rs::engine {

using nlohmann::json;

json buildReport(Engine& engine, double wallSeconds) {
    json r;
    r["frames"] = engine.clock().frame;
    r["simulatedSeconds"] = engine.clock().unscaledTime;
    r["wallSeconds"] = wallSeconds;
    json scenes = json::array();
    for (auto& s : engine.scenes().loaded()) scenes.push_back(s.name);
    r["loadedScenes"] = scenes;
    r["log"] = engine.log().texts();
    json objects = json::array();
    for (Object* o : engine.world().objects()) {
        // In the braces below, a list of pairs that each start with a string becomes a JSON
        // object, and a list of plain numbers becomes an array.
        json jo;
        jo["name"] = o->name;
        jo["path"] = objectPath(*o);
        jo["tag"] = o->tag;
        jo["active"] = o->isActive();
        jo["activeInTree"] = o->isActiveInTree();
        Vec3 p = o->position();
        jo["position"] = {p.x, p.y, p.z};
        json comps = json::array();
        for (auto& c : o->allComponents()) {
            const ComponentType* t = engine.registry().typeOf(*c);
            // A component whose type is not in the registry is still listed, under the name
            // "unregistered".
            comps.push_back({{"type", t ? t->name : "unregistered"},
                             {"enabled", c->enabled()},
                             {"fields", writeFields(*c)}});
        }
        jo["components"] = comps;
        objects.push_back(std::move(jo));
    }
    r["objects"] = objects;
    // Made an array up front, so without a render module the key holds [] and not null;
    // "environment" is left out altogether in that case.
    json lines = json::array();
    if (auto* rm = engine.module<RenderModule>())
        for (const DebugLine& l : rm->lastFrameLines())
            lines.push_back({{"from", {l.from.x, l.from.y, l.from.z}},
                             {"to", {l.to.x, l.to.y, l.to.z}},
                             {"color", {l.color.r, l.color.g, l.color.b, l.color.a}}});
    r["debugLines"] = lines;
    // The lighting the renderer would use, so headless runs show what day and night did.
    if (auto* rm = engine.module<RenderModule>()) {
        const render::Environment& e = rm->environment();
        r["environment"] = {
            {"ambientIntensity", e.ambientIntensity},
            {"reflectionIntensity", e.reflectionIntensity},
            {"ambientColor",
             {e.ambientColor.r, e.ambientColor.g, e.ambientColor.b, e.ambientColor.a}}};
    }
    r["screen"] = layoutReport(engine);
    return r;
}

// A full disk often shows only when the last buffer goes out, at the close, so the close is
// checked too; the reason is the system's, as the stream would not keep it.
bool writeReport(Engine& engine, double wallSeconds, const std::string& file, std::string& error) {
    // The text is complete before the file is opened, since "wb" empties an existing file: an
    // exception while building leaves the old report as it was.
    const std::string text = buildReport(engine, wallSeconds).dump(2) + "\n";
    auto fault = [&](int reason) {
        error = "cannot write report " + file + ": " +
                (reason ? std::strerror(reason) : "write failed");
        return false;
    };
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return fault(errno);
    bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // Saved at once, because fclose may overwrite errno.
    int reason = errno;
    // The file is closed whether or not the write succeeded, but a close failure replaces the
    // reason only after a full write, so the first fault is the one reported.
    if (std::fclose(out) != 0 && written) written = false, reason = errno;
    return written || fault(reason);
}

}  // namespace rs::engine
