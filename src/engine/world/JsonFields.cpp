/*
 * Moves component fields between JSON and live components through the FieldVisitor interface.
 * readFields and writeFields walk a type's field descriptions, and each description calls back
 * into a JsonReader or a JsonWriter with the member it stands for. Both visitors keep a cursor
 * into the JSON that field and list move down and put back afterwards, so nested records and lists
 * work by recursion. The reader also carries a JSON pointer along, and a wrong input ends in a
 * JsonFieldError that names the exact place.
 */
#include "engine/world/JsonFields.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "core/components.h"
#include "engine/world/JsonText.h"
#include "engine/world/Resources.h"

namespace rs::engine {

using nlohmann::json;

// Does not return: the checks below rely on the throw to keep them from going on with a bad value.
void failAt(const std::string& pointer, const std::string& message) {
    throw JsonFieldError{pointer, message};
}

float readFloat(const json& j, const std::string& ptr) {
    if (!j.is_number()) failAt(ptr, std::string("expected a number, found ") + j.type_name());
    double d = j.get<double>();
    // The range is checked on the double, because converting one too large for a float is
    // undefined.
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
        failAt(ptr, "number out of range");
    return static_cast<float>(d);
}

// `out` must have room for `max` numbers. Entries past the array's length are left as they were,
// so a caller can put defaults there.
void readFloats(const json& j, const std::string& ptr, float* out, std::size_t min,
                std::size_t max) {
    if (!j.is_array() || j.size() < min || j.size() > max) {
        std::string want =
            min == max ? std::to_string(min) : std::to_string(min) + " or " + std::to_string(max);
        failAt(ptr, "expected an array of " + want + " numbers");
    }
    for (std::size_t i = 0; i < j.size(); ++i)
        out[i] = readFloat(j[i], ptr + "/" + std::to_string(i));
}

// Names from the root down, joined with slashes, as in "Root/Arm/Hand".
std::string objectPath(const Object& o) {
    std::string p = o.name;
    for (const Object* a = o.parent(); a; a = a->parent()) p = a->name + "/" + p;
    return p;
}

namespace {

std::string typeName(const json& j) {
    return j.type_name();
}

std::string shortNumber(float v) {
    char text[32];
    // %g drops trailing zeros, so a limit reads as 0.5 and not 0.500000.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// Reads the value at node_ into the member it is given. node_ and pointer_ move together, and
// consumed_ holds the keys the current record has asked for. After a failure the cursor is not put
// back, so a reader that threw is finished.
class JsonReader : public FieldVisitor {
public:
    // The sources, the JSON and the owner are held by reference and must outlive the reader.
    JsonReader(const JsonFieldSources& sources, const json& node, std::string pointer,
               const Object& owner)
        : sources_(sources), node_(&node), pointer_(std::move(pointer)), owner_(owner) {}

    void value(bool& v) override {
        if (!node_->is_boolean()) fail("expected true or false, found " + typeName(*node_));
        v = node_->get<bool>();
    }
    void value(int& v) override {
        if (!node_->is_number_integer()) fail("expected a whole number, found " + typeName(*node_));
        auto i = node_->get<long long>();
        // An unsigned number is checked before the signed value is used: 18446744073709551615
        // would turn into -1 in a long long and pass the range test below.
        if (node_->is_number_unsigned() && node_->get<unsigned long long>() > INT32_MAX)
            fail("whole number out of range");
        if (i < INT32_MIN || i > INT32_MAX) fail("whole number out of range");
        v = static_cast<int>(i);
    }
    void value(float& v) override { v = readFloat(*node_, pointer_); }
    void bounded(int& v, int min, int max) override {
        // The member is written before the limits are tested, so it holds the refused value when
        // fail throws. Both limits are themselves allowed.
        value(v);
        if (v < min) fail("whole number below the limit of " + std::to_string(min));
        if (v > max) fail("whole number above the limit of " + std::to_string(max));
    }
    void bounded(float& v, float min, float max) override {
        value(v);
        if (v < min) fail("number below the limit of " + shortNumber(min));
        if (v > max) fail("number above the limit of " + shortNumber(max));
    }
    void value(std::string& v) override {
        if (!node_->is_string()) fail("expected a text, found " + typeName(*node_));
        v = node_->get<std::string>();
    }
    void value(Vec2& v) override {
        float f[2];
        readFloats(*node_, pointer_, f, 2, 2);
        v = {f[0], f[1]};
    }
    void value(Vec3& v) override {
        float f[3];
        readFloats(*node_, pointer_, f, 3, 3);
        v = {f[0], f[1], f[2]};
    }
    void value(Quat& v) override {
        float f[3];
        readFloats(*node_, pointer_, f, 3, 3);
        // A rotation is three Euler angles in the file, the form JsonWriter gives it too.
        v = Quat::euler(f[0], f[1], f[2]);
    }
    void value(Color& v) override {
        // Alpha stays 1 when the array has just three numbers.
        float f[4] = {1, 1, 1, 1};
        readFloats(*node_, pointer_, f, 3, 4);
        v = {f[0], f[1], f[2], f[3]};
    }
    void enumeration(int& v, std::span<const std::string_view> names) override {
        if (node_->is_string()) {
            auto s = node_->get<std::string>();
            // The value is the position of the name in `names`, so their order must match the
            // enum's.
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == s) {
                    v = static_cast<int>(i);
                    return;
                }
            std::string all;
            for (auto n : names) all += (all.empty() ? "" : ", ") + std::string(n);
            fail("unknown value \"" + excerpt(s) + "\" (one of: " + all + ")");
        }
        // A number is taken as it stands; JsonWriter writes one when a value has no name.
        if (node_->is_number_integer()) {
            v = node_->get<int>();
            return;
        }
        fail("expected a name, found " + typeName(*node_));
    }
    void object(Ref<Object>& v) override {
        if (node_->is_null()) {
            v = nullptr;
            return;
        }
        v = Ref<Object>(resolveObject());
    }
    void component(Ref<Component>& v, const std::type_info& wanted,
                   bool (*accepts)(const Component*)) override {
        if (node_->is_null()) {
            v = nullptr;
            return;
        }
        Object* o = resolveObject();
        // The first component that passes `accepts` is taken. `wanted` serves the error message
        // alone.
        for (auto& c : o->allComponents())
            if (accepts(c.get())) {
                v = Ref<Component>(c.get());
                return;
            }
        const ComponentType* t = sources_.registry.find(std::type_index(wanted));
        fail("object '" + excerpt(o->name) + "' has no " + (t ? t->name : std::string("such")) +
             " component");
    }
    void templateObject(Template& v) override {
        if (node_->is_null()) {
            v = {};
            return;
        }
        if (!node_->is_string()) fail("expected a template path, found " + typeName(*node_));
        std::string error;
        v = sources_.resources.loadTemplate(node_->get<std::string>(), error);
        // An empty template counts as a failed load, and the loader's own message is passed on.
        if (!v) fail(error);
    }
    void texture(Texture& v) override {
        if (node_->is_null()) {
            v = {};
            return;
        }
        if (!node_->is_string()) fail("expected a texture path, found " + typeName(*node_));
        std::string error;
        v = sources_.resources.loadTexture(node_->get<std::string>(), error);
        if (!v) fail(error);
    }
    void list(std::size_t, std::size_t fixedSize, const std::function<void(std::size_t)>& resize,
              const std::function<void(std::size_t)>& element) override {
        if (!node_->is_array()) fail("expected an array, found " + typeName(*node_));
        // The length is checked before resize, so an oversized list is refused without making room
        // for it.
        if (node_->size() > kMaxListElements)
            fail("a list holds at most " + std::to_string(kMaxListElements) + " elements, found " +
                 std::to_string(node_->size()));
        // A fixed size of 0 means that the length is free.
        if (fixedSize && node_->size() != fixedSize)
            fail("expected exactly " + std::to_string(fixedSize) + " elements, found " +
                 std::to_string(node_->size()));
        // The elements must exist before the loop, as element(i) reads into the one at that place.
        resize(node_->size());
        // node_ moves to the elements, so the list and its pointer are kept aside to index from
        // and to restore.
        const json* list = node_;
        std::string base = pointer_;
        for (std::size_t i = 0; i < list->size(); ++i) {
            node_ = &(*list)[i];
            pointer_ = base + "/" + std::to_string(i);
            element(i);
        }
        node_ = list;
        pointer_ = base;
    }
    void record(const std::function<void()>& body) override {
        if (!node_->is_object()) fail("expected an object, found " + typeName(*node_));
        // Records nest, so the outer record's keys are put aside while the inner one collects its
        // own.
        auto saved = consumed_;
        consumed_.clear();
        body();
        // Runs after the body because the fields it asks for are what makes a key known. A
        // misspelt key fails here even when the field it was meant for is optional.
        for (auto& [key, val] : node_->items())
            if (!consumed_.count(key))
                failAt(pointer_ + "/" + jsonPointerKey(key),
                       "unknown field '" + excerpt(key) + "'");
        consumed_ = std::move(saved);
    }
    // Remembers the name, then runs the body with the cursor on that member. When the key is
    // absent the body is not run and the member keeps its value.
    void field(std::string_view name, bool required, const std::function<void()>& body) override {
        std::string key(name);
        consumed_.insert(key);
        auto it = node_->find(key);
        if (it == node_->end()) {
            if (required && !partial_)
                fail("missing required field '" + key + "' on object '" + excerpt(owner_.name) +
                     "'");
            return;
        }
        const json* parent = node_;
        std::string base = pointer_;
        node_ = &*it;
        pointer_ = base + "/" + jsonPointerKey(key);
        // Partial reading excuses a missing required field, not one given as null: that would
        // empty it.
        if (required && node_->is_null())
            fail("required field '" + key + "' on object '" + excerpt(owner_.name) + "' is empty");
        body();
        node_ = parent;
        pointer_ = base;
    }

    // The reserved keys of a component entry are not fields.
    void reserve(std::string_view key) { consumed_.insert(std::string(key)); }
    // Fields left out keep their values, required ones too.
    void partial() { partial_ = true; }

private:
    Object* resolveObject() {
        if (!node_->is_string())
            fail("expected a reference (an id or a path), found " + typeName(*node_));
        auto ref = node_->get<std::string>();
        // Whether the text is an id or a path is left to the resolver.
        Object* o = sources_.resolve(ref);
        if (!o) fail("reference to nothing: no object '" + excerpt(ref) + "' in this file");
        return o;
    }
    [[noreturn]] void fail(const std::string& message) const { failAt(pointer_, message); }

    const JsonFieldSources& sources_;
    const json* node_;
    std::string pointer_;
    const Object& owner_;
    std::set<std::string> consumed_;
    bool partial_ = false;
};

// The reader's counterpart: out_ points at the place for the next value, and field and list aim it
// at a fresh value while their part is written.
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
        // Assigning a braced list of numbers makes a JSON array.
        Vec3 e = v.eulerAngles();
        *out_ = {e.x, e.y, e.z};
    }
    void value(Color& v) override { *out_ = {v.r, v.g, v.b, v.a}; }
    void enumeration(int& v, std::span<const std::string_view> names) override {
        // A value outside the names is written as a number so that it is not lost.
        if (v >= 0 && v < static_cast<int>(names.size()))
            *out_ = std::string(names[v]);
        else
            *out_ = v;
    }
    void object(Ref<Object>& v) override { *out_ = v ? json(objectPath(*v)) : json(nullptr); }
    void component(Ref<Component>& v, const std::type_info&, bool (*)(const Component*)) override {
        if (!v) {
            *out_ = nullptr;
            return;
        }
        // Written as the object's path together with the type name, since the path alone does not
        // tell which of the object's components is meant.
        const ComponentType* t = componentRegistry().typeOf(*v);
        *out_ = {{"object", objectPath(v->object())}, {"type", t ? t->name : "?"}};
    }
    void templateObject(Template& v) override { *out_ = v ? json(v.path) : json(nullptr); }
    void texture(Texture& v) override { *out_ = v ? json(v.data->path) : json(nullptr); }
    void list(std::size_t size, std::size_t, const std::function<void(std::size_t)>&,
              const std::function<void(std::size_t)>& element) override {
        json arr = json::array();
        json* saved = out_;
        for (std::size_t i = 0; i < size; ++i) {
            json item;
            // The element is written into a local item. out_ goes back to the list's own place
            // before the finished array is stored there.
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
    // `required` plays no part in writing: a field is written whatever its value.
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

// Reads one component entry. The visitors write straight into the component, so when a field
// throws, those read before it already have their new values.
void readFields(const JsonFieldSources& sources, const json& entry, const std::string& pointer,
                const Object& owner, const ComponentType& type, Component& component,
                FieldEntry kind) {
    JsonReader reader(sources, entry, pointer, owner);
    if (kind == FieldEntry::Override) reader.partial();
    reader.record([&] {
        // Reserved keys are marked as known, or record would refuse them as unknown fields.
        // "object" is accepted in an override entry alone.
        reader.reserve("type");
        if (kind == FieldEntry::Override) reader.reserve("object");
        // Not among the type's own fields, so it is read here, before them; left out, the
        // component's state is not touched.
        reader.field("enabled", false, [&] {
            bool enabled = true;
            reader.value(enabled);
            component.setEnabled(enabled);
        });
        for (const FieldDesc& f : type.fields)
            reader.field(f.name, f.required, [&] { f.visit(reader, &component); });
    });
}

json writeFields(const Component& component) {
    json out = json::object();
    const ComponentType* t = componentRegistry().typeOf(component);
    // A component whose type is not registered gives an empty object.
    if (!t) return out;
    JsonWriter writer(out);
    // Writing only reads; the visitor interface is shared with the reader, hence the cast.
    auto* self = const_cast<Component*>(&component);
    // Writes the type's fields without "type" or "enabled"; a caller that needs those adds them.
    writer.record([&] {
        for (const FieldDesc& f : t->fields)
            writer.field(f.name, false, [&] { f.visit(writer, self); });
    });
    return out;
}

}  // namespace rs::engine
