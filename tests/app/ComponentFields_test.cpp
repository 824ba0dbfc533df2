// Every component type the game registers, engine and game alike: its defaults survive the
// report's field dump and the loader's read, and each kind of field refuses a wrong type, a
// NaN and an unknown name with its message at the field's place. A new component gets this
// by registering.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/components.h"
#include "engine/world/JsonFields.h"
#include "engine/world/SceneLoader.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

using nlohmann::json;

enum class Kind {
    Bool,
    Int,
    Float,
    Text,
    Vec2,
    Vec3,
    Quat,
    Color,
    Enum,
    Object,
    Component,
    Template,
    Texture,
    List,
    Record
};

// Finds out which kind of value a field holds, without reading or writing it.
class KindProbe : public FieldVisitor {
public:
    Kind kind = Kind::Bool;
    const std::type_info* wanted = nullptr;
    bool (*accepts)(const Component*) = nullptr;

    void value(bool&) override { kind = Kind::Bool; }
    void value(int&) override { kind = Kind::Int; }
    void value(float&) override { kind = Kind::Float; }
    void value(std::string&) override { kind = Kind::Text; }
    void value(Vec2&) override { kind = Kind::Vec2; }
    void value(Vec3&) override { kind = Kind::Vec3; }
    void value(Quat&) override { kind = Kind::Quat; }
    void value(Color&) override { kind = Kind::Color; }
    void enumeration(int&, std::span<const std::string_view>) override { kind = Kind::Enum; }
    void object(Ref<Object>&) override { kind = Kind::Object; }
    void component(Ref<Component>&, const std::type_info& w, bool (*a)(const Component*)) override {
        kind = Kind::Component;
        wanted = &w;
        accepts = a;
    }
    void templateObject(Template&) override { kind = Kind::Template; }
    void texture(Texture&) override { kind = Kind::Texture; }
    void list(std::size_t, std::size_t, const std::function<void(std::size_t)>&,
              const std::function<void(std::size_t)>&) override {
        kind = Kind::List;
    }
    void record(const std::function<void()>&) override { kind = Kind::Record; }
    void field(std::string_view, bool, const std::function<void()>&) override {}
};

struct Bad {
    json value;           // put where the field's value goes
    const char* at;       // the place of the fault below the field, "" for the field itself
    const char* message;  // the start of what the reader says
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// The values each kind refuses. Scene text cannot spell a NaN, but a reader handed one (by a
// fuzzer, or a section built in code) must refuse it as it refuses any other wrong number.
const std::map<Kind, std::vector<Bad>> kBadValues = {
    {Kind::Bool,
     {{"yes", "", "expected true or false, found string"},
      {1, "", "expected true or false, found number"},
      {kNaN, "", "expected true or false, found number"}}},
    {Kind::Int,
     {{"3", "", "expected a whole number, found string"},
      {2.5, "", "expected a whole number, found number"},
      {3000000000LL, "", "whole number out of range"},
      {kNaN, "", "expected a whole number, found number"}}},
    {Kind::Float,
     {{"3", "", "expected a number, found string"},
      {kNaN, "", "number out of range"},
      {kInfinity, "", "number out of range"},
      {1e39, "", "number out of range"}}},
    {Kind::Text, {{5, "", "expected a text, found number"}}},
    {Kind::Vec2,
     {{json::array({1}), "", "expected an array of 2 numbers"},
      {json::array({1, "x"}), "/1", "expected a number, found string"},
      {json::array({kNaN, 1}), "/0", "number out of range"}}},
    {Kind::Vec3,
     {{5, "", "expected an array of 3 numbers"},
      {json::array({1, 2, kNaN}), "/2", "number out of range"}}},
    {Kind::Quat,
     {{json::array({0, 90}), "", "expected an array of 3 numbers"},
      {json::array({0, kNaN, 0}), "/1", "number out of range"}}},
    {Kind::Color,
     {{json::array({1, 0}), "", "expected an array of 3 or 4 numbers"},
      {json::array({1, 0, 0, kNaN}), "/3", "number out of range"}}},
    {Kind::Enum,
     {{true, "", "expected a name, found boolean"},
      {kNaN, "", "expected a name, found number"},
      {"NoSuchName", "", "unknown value \"NoSuchName\" (one of: "}}},
    {Kind::Object,
     {{5, "", "expected a reference (an id or a path), found number"},
      {"Nowhere", "", "reference to nothing: no object 'Nowhere'"}}},
    {Kind::Component,
     {{5, "", "expected a reference (an id or a path), found number"},
      {"Nowhere", "", "reference to nothing: no object 'Nowhere'"}}},
    {Kind::Template, {{5, "", "expected a template path, found number"}}},
    {Kind::Texture, {{5, "", "expected a texture path, found number"}}},
    {Kind::List, {{5, "", "expected an array, found number"}}},
    {Kind::Record,
     {{5, "", "expected an object, found number"},
      {{{"noSuchField", 1}}, "/noSuchField", "unknown field 'noSuchField'"}}},
};

Kind kindOf(const FieldDesc& f, Component& instance, KindProbe* probe = nullptr) {
    KindProbe own;
    KindProbe& p = probe ? *probe : own;
    f.visit(p, &instance);
    return p.kind;
}

class ComponentFields : public ::testing::Test {
protected:
    void SetUp() override { t.writeAsset("resources/Things/Ball.json", R"({"name": "Ball"})"); }

    // A component's entry as the report writes its defaults, with every required field that
    // is empty by default pointed at something the reader can resolve: the object "Holder",
    // a component on it (added as a helper when the type itself is not one), a template.
    struct Entry {
        json component;                              // without "type"
        std::vector<const ComponentType*> onHolder;  // the type itself first, then helpers
        json expected;                               // what the report writes once it is read
    };

    Entry defaultsOf(const ComponentType& type) {
        std::unique_ptr<Component> fresh = type.create();
        Entry e;
        e.expected = engine::writeFields(*fresh);
        e.component = e.expected;
        e.onHolder = {&type};
        for (const FieldDesc& f : type.fields) {
            if (!f.required || !e.expected[f.name].is_null()) continue;
            KindProbe probe;
            switch (kindOf(f, *fresh, &probe)) {
                case Kind::Object:
                    e.component[f.name] = e.expected[f.name] = "Holder";
                    break;
                case Kind::Component: {
                    const ComponentType* target = accepted(e.onHolder, probe.accepts);
                    if (!target) target = accepted(creatableTypes(), probe.accepts);
                    if (!target) {
                        ADD_FAILURE() << f.name << ": no registered type can fill it";
                        continue;
                    }
                    if (std::find(e.onHolder.begin(), e.onHolder.end(), target) == e.onHolder.end())
                        e.onHolder.push_back(target);
                    e.component[f.name] = "Holder";
                    e.expected[f.name] = {{"object", "Holder"}, {"type", target->name}};
                    break;
                }
                case Kind::Template:
                    e.component[f.name] = e.expected[f.name] = "Things/Ball";
                    break;
                default:
                    ADD_FAILURE() << f.name << ": a required field of this kind has no filler";
            }
        }
        return e;
    }

    // Reads `component` into a fresh instance of the entry's type on a fresh "Holder". On
    // success `written` is what the report writes for it; on a fault, `error` says what.
    bool read(const Entry& e, const json& component, json& written, engine::JsonFieldError& error) {
        engine::World& world = t.engine().world();
        Object& holder = world.createLoose("Holder");
        std::vector<Component*> made;
        for (const ComponentType* type : e.onHolder)
            made.push_back(&holder.addComponent(type->create()));
        engine::JsonFieldSources sources{
            t.engine().registry(), t.engine().resources(),
            [&](const std::string& ref) { return ref == "Holder" ? &holder : nullptr; }};
        bool ok = true;
        try {
            engine::readFields(sources, component, "/c", holder, *e.onHolder.front(),
                               *made.front());
            written = engine::writeFields(*made.front());
        } catch (const engine::JsonFieldError& fault) {
            error = fault;
            ok = false;
        }
        world.discardLoose(holder);
        return ok;
    }

    std::vector<const ComponentType*> creatableTypes() {
        std::vector<const ComponentType*> out;
        for (const ComponentType* type : t.engine().registry().all())
            if (type->create) out.push_back(type);
        return out;
    }

    static const ComponentType* accepted(const std::vector<const ComponentType*>& types,
                                         bool (*accepts)(const Component*)) {
        for (const ComponentType* type : types)
            if (accepts(type->create().get())) return type;
        return nullptr;
    }

    test::TestEngine t;
};

TEST_F(ComponentFields, TheRegistryHoldsTheEngineAndTheGameTypes) {
    for (const char* name : {"RigidBody", "Label", "NavAgent", "Animator", "GameController",
                             "GunScript", "ShopController", "MiniMapComponent"})
        EXPECT_NE(t.engine().registry().find(name), nullptr) << name;
}

TEST_F(ComponentFields, EveryTypesDefaultsSurviveTheWriteAndTheRead) {
    for (const ComponentType* type : creatableTypes()) {
        SCOPED_TRACE(type->name);
        Entry e = defaultsOf(*type);
        json written;
        engine::JsonFieldError error;
        ASSERT_TRUE(read(e, e.component, written, error)) << error.pointer << ": " << error.message;
        EXPECT_EQ(written, e.expected);
    }
}

TEST_F(ComponentFields, EveryFieldRefusesWhatItsKindCannotHoldAtItsPlace) {
    for (const ComponentType* type : creatableTypes()) {
        Entry e = defaultsOf(*type);
        std::unique_ptr<Component> fresh = type->create();
        for (const FieldDesc& f : type->fields) {
            for (const Bad& bad : kBadValues.at(kindOf(f, *fresh))) {
                SCOPED_TRACE(type->name + "." + f.name + " = " + bad.value.dump() + ": " +
                             bad.message);
                json component = e.component;
                component[f.name] = bad.value;
                json written;
                engine::JsonFieldError error;
                ASSERT_FALSE(read(e, component, written, error));
                EXPECT_EQ(error.pointer, "/c/" + engine::jsonPointerKey(f.name) + bad.at);
                EXPECT_EQ(error.message.rfind(bad.message, 0), 0u) << error.message;
                EXPECT_EQ(error.message.find('\n'), std::string::npos) << error.message;
            }
        }
    }
}

TEST_F(ComponentFields, EveryTypeRefusesAFieldItDoesNotHave) {
    for (const ComponentType* type : creatableTypes()) {
        SCOPED_TRACE(type->name);
        Entry e = defaultsOf(*type);
        json component = e.component;
        component["noSuchField"] = 1;
        json written;
        engine::JsonFieldError error;
        ASSERT_FALSE(read(e, component, written, error));
        EXPECT_EQ(error.pointer, "/c/noSuchField");
        EXPECT_EQ(error.message, "unknown field 'noSuchField'");
    }
}

}  // namespace
}  // namespace rs
