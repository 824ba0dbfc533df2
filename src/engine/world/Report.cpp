#include "engine/world/Report.h"

#include <nlohmann/json.hpp>

#include <fstream>

#include "core/fields.h"
#include "engine/Engine.h"
#include "engine/world/SceneSwitcher.h"

namespace rs::engine {

using nlohmann::json;

namespace {

// A readable name for a reference: the path of names from the root.
std::string pathOf(const Object& o) {
    std::string p = o.name;
    for (const Object* a = o.parent(); a; a = a->parent()) p = a->name + "/" + p;
    return p;
}

class JsonWriter : public FieldVisitor {
public:
    explicit JsonWriter(json& out) : out_(&out) {}

    void value(bool& v) override { *out_ = v; }
    void value(int& v) override { *out_ = v; }
    void value(float& v) override { *out_ = v; }
    void value(std::string& v) override { *out_ = v; }
    void value(Vec2& v) override { *out_ = {v.x, v.y}; }
    void value(Vec3& v) override { *out_ = {v.x, v.y, v.z}; }
    void value(Quat& v) override {
        Vec3 e = v.eulerAngles();
        *out_ = {e.x, e.y, e.z};
    }
    void value(Color& v) override { *out_ = {v.r, v.g, v.b, v.a}; }
    void enumeration(int& v, std::span<const std::string_view> names) override {
        if (v >= 0 && v < static_cast<int>(names.size()))
            *out_ = std::string(names[v]);
        else
            *out_ = v;
    }
    void object(Ref<Object>& v) override { *out_ = v ? json(pathOf(*v)) : json(nullptr); }
    void component(Ref<Component>& v, const std::type_info&, bool (*)(const Component*)) override {
        if (!v) {
            *out_ = nullptr;
            return;
        }
        const ComponentType* t = componentRegistry().typeOf(*v);
        *out_ = {{"object", pathOf(v->object())}, {"type", t ? t->name : "?"}};
    }
    void templateObject(Template& v) override { *out_ = v ? json(v.path) : json(nullptr); }
    void texture(Texture& v) override { *out_ = v ? json(v.data->path) : json(nullptr); }
    void list(std::size_t size, std::size_t, const std::function<void(std::size_t)>&,
              const std::function<void(std::size_t)>& element) override {
        json arr = json::array();
        json* saved = out_;
        for (std::size_t i = 0; i < size; ++i) {
            json item;
            out_ = &item;
            element(i);
            arr.push_back(std::move(item));
        }
        out_ = saved;
        *out_ = std::move(arr);
    }
    void record(const std::function<void()>& body) override {
        *out_ = json::object();
        body();
    }
    void field(std::string_view name, bool, const std::function<void()>& body) override {
        json* saved = out_;
        json value;
        out_ = &value;
        body();
        out_ = saved;
        (*out_)[std::string(name)] = std::move(value);
    }

private:
    json* out_;
};

}  // namespace

json dumpFields(const Component& component) {
    json out = json::object();
    const ComponentType* t = componentRegistry().typeOf(component);
    if (!t) return out;
    JsonWriter writer(out);
    // Dumping only reads; the visitor interface is shared with the loader, hence the cast.
    auto* self = const_cast<Component*>(&component);
    writer.record([&] {
        for (const FieldDesc& f : t->fields)
            writer.field(f.name, false, [&] { f.visit(writer, self); });
    });
    return out;
}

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
        json jo;
        jo["name"] = o->name;
        jo["path"] = pathOf(*o);
        jo["tag"] = o->tag;
        jo["active"] = o->isActive();
        jo["activeInTree"] = o->isActiveInTree();
        Vec3 p = o->position();
        jo["position"] = {p.x, p.y, p.z};
        json comps = json::array();
        for (auto& c : o->allComponents()) {
            const ComponentType* t = engine.registry().typeOf(*c);
            comps.push_back({{"type", t ? t->name : "unregistered"},
                             {"enabled", c->enabled()},
                             {"fields", dumpFields(*c)}});
        }
        jo["components"] = comps;
        objects.push_back(std::move(jo));
    }
    r["objects"] = objects;
    return r;
}

bool writeReport(Engine& engine, double wallSeconds, const std::string& file, std::string& error) {
    std::ofstream out(file);
    if (!out) {
        error = "cannot write the report to " + file;
        return false;
    }
    out << buildReport(engine, wallSeconds).dump(2) << "\n";
    return static_cast<bool>(out);
}

}  // namespace rs::engine
