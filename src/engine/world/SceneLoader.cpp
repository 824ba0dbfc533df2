/*
 * Reads a JSON document in two passes that share a FileContext. The first pass walks the object
 * tree, makes loose objects and their components in the world, records ids and queues the
 * component entries it meets. The second pass, loadFields, reads the queued fields once the whole
 * tree stands, so a reference may name an object written later in the file. A fault in either pass
 * travels up as a JsonFieldError to parseScene or parseTemplate, which discards the recorded roots
 * and reports one line.
 */
#include "engine/world/SceneLoader.h"

#include <nlohmann/json.hpp>

#include <set>
#include <unordered_map>

#include "core/components.h"
#include "core/tags.h"
#include "engine/world/JsonFields.h"
#include "engine/world/Resources.h"
#include "engine/world/World.h"

namespace rs::engine {

using nlohmann::json;

namespace {

std::string typeName(const json& j) {
    return j.type_name();
}

// Everything one file needs while it is read: ids, the objects made so far, the pointer.
struct FileContext {
    World& world;
    ComponentRegistry& registry;
    Resources& resources;
    const std::vector<std::string>& layers;
    // Top objects made so far. Each is recorded as soon as it exists, before any further step on
    // it can fail, because the clean-up after a fault works from this list.
    std::vector<Object*> roots;
    std::unordered_map<std::string, Object*> ids;
    // A component entry whose fields are still to be read. It holds plain pointers into the parsed
    // document and the object tree, so both must stay in place until loadFields has run.
    struct Pending {
        Component* component;
        const ComponentType* type;
        const json* data;
        std::string pointer;
        Object* object;
        FieldEntry kind = FieldEntry::Whole;
    };
    std::vector<Pending> pending;

    [[noreturn]] void fail(const std::string& pointer, const std::string& message) const {
        failAt(pointer, message);
    }

    // Tries the whole text as an id, then its first part as an id or a root's name, then the path
    // below the roots in file order. A first part that matches is final: if the rest of the path
    // leads nowhere, the later rules are not tried.
    Object* resolve(const std::string& ref) const {
        if (ref.find('/') == std::string::npos) {
            auto it = ids.find(ref);
            if (it != ids.end()) return it->second;
        }
        std::string_view path = ref;
        std::size_t slash = path.find('/');
        // For "player/Muzzle" slash is 6, first is "player" and substr(7) gives "Muzzle". Without
        // a '/' slash is npos and first is the whole reference.
        std::string_view first = path.substr(0, slash);
        // A path may start at an object's id ("player/Muzzle") or at a root's name.
        if (auto it = ids.find(std::string(first)); it != ids.end())
            return slash == std::string_view::npos ? it->second
                                                   : it->second->find(path.substr(slash + 1));
        for (Object* r : roots)
            if (r->name == first)
                return slash == std::string_view::npos ? r : r->find(path.substr(slash + 1));
        // Then below a root: inside a template, "Muzzle" names a child of the template's root.
        for (Object* r : roots)
            if (Object* o = r->find(path)) return o;
        return nullptr;
    }
};

// Values go through excerpt() where the messages are made; making the whole line through
// errorLine() as well keeps any message that quotes a value unnoticed on one short line.
std::string faultLine(std::string_view shownName, const JsonFieldError& e) {
    // A fault at the top of the document has an empty pointer and is shown as "/".
    return errorLine(std::string(shownName) + ": " + (e.pointer.empty() ? "/" : e.pointer) + ": " +
                     e.message);
}

// Keys of a plain object; any other is a fault, so a misspelt key is reported instead of ignored.
// "template" is absent because buildObject hands such an entry to buildInstance before it checks
// keys.
const std::set<std::string> kObjectKeys = {"id",         "name",     "tag",      "layer",
                                           "active",     "position", "rotation", "scale",
                                           "components", "children"};

// An instance cannot give tag, layer or children: these keys are refused here.
const std::set<std::string> kInstanceKeys = {"template", "id",       "name",  "active",
                                             "position", "rotation", "scale", "components"};

// An absent key gives the fallback, but a key that is present with another type, null included, is
// a fault. An empty text is accepted, so callers that need more must check it themselves.
std::string text(FileContext& ctx, const json& j, const std::string& ptr, const char* key,
                 std::string fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_string()) ctx.fail(ptr + "/" + key, "expected a text, found " + typeName(*it));
    return it->get<std::string>();
}

void readId(FileContext& ctx, const json& j, const std::string& ptr, Object& o) {
    if (!j.contains("id")) return;
    std::string id = text(ctx, j, ptr, "id", "");
    // resolve() splits references at '/', so an id containing one could not be told from a path.
    if (id.empty() || id.find('/') != std::string::npos)
        ctx.fail(ptr + "/id", "an id is a non-empty text without '/'");
    // emplace leaves an existing entry alone and returns false in second, which is how a repeated
    // id shows. The map belongs to one FileContext, so two files may use the same id.
    if (!ctx.ids.emplace(id, &o).second)
        ctx.fail(ptr + "/id", "duplicate id '" + excerpt(id) + "'");
}

void readActive(FileContext& ctx, const json& j, const std::string& ptr, Object& o) {
    auto it = j.find("active");
    // Without the key the object keeps its state, which for an instance is the one its copy came
    // with.
    if (it == j.end()) return;
    if (!it->is_boolean())
        ctx.fail(ptr + "/active", "expected true or false, found " + typeName(*it));
    o.setActive(it->get<bool>());
}

// Each key is optional and a missing one leaves that part as it is, so an instance can override
// its position and keep the template's rotation and scale.
void readTransform(const json& j, const std::string& ptr, Object& o) {
    float f[3];
    if (auto it = j.find("position"); it != j.end()) {
        readFloats(*it, ptr + "/position", f, 3, 3);
        o.setLocalPosition({f[0], f[1], f[2]});
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        readFloats(*it, ptr + "/rotation", f, 3, 3);
        o.setLocalRotation(Quat::euler(f[0], f[1], f[2]));
    }
    if (auto it = j.find("scale"); it != j.end()) {
        readFloats(*it, ptr + "/scale", f, 3, 3);
        o.setLocalScale({f[0], f[1], f[2]});
    }
}

// Checks an entry's shape and finds its registered type. The result is the registry's own entry,
// not a copy: callers keep its address and overrideComponent compares by it.
const ComponentType& componentType(FileContext& ctx, const json& c, const std::string& cptr) {
    if (!c.is_object()) ctx.fail(cptr, "expected an object, found " + typeName(c));
    auto type = c.find("type");
    if (type == c.end() || !type->is_string()) ctx.fail(cptr + "/type", "missing component type");
    const ComponentType* t = ctx.registry.find(type->get<std::string>());
    // A registered type without a create function is reported as unknown too, so callers can call
    // create without checking it.
    if (!t || !t->create)
        ctx.fail(cptr + "/type", "unknown component '" + excerpt(type->get<std::string>()) + "'");
    return *t;
}

// An override entry changes the first component of its type on the copied root, or on the
// copied object its "object" path names below the root; its fields are read with the rest of
// the file, so they may refer to any object of the scene.
void overrideComponent(FileContext& ctx, const json& c, const std::string& cptr, Object& root,
                       std::string_view templatePath) {
    const ComponentType& t = componentType(ctx, c, cptr);
    Object* target = &root;
    if (auto it = c.find("object"); it != c.end()) {
        if (!it->is_string())
            ctx.fail(cptr + "/object",
                     "expected a path below the template's root, found " + typeName(*it));
        target = root.find(it->get<std::string>());
        if (!target)
            ctx.fail(cptr + "/object", "template '" + excerpt(templatePath) + "' has no object '" +
                                           excerpt(it->get<std::string>()) + "'");
    }
    // The search stops at the first match, so a second component of the same type on one object
    // cannot be reached by an override.
    for (auto& comp : target->allComponents())
        if (ctx.registry.typeOf(*comp) == &t) {
            // Nothing is changed yet. The Override kind tells readFields that this entry alters an
            // existing component, where the default, Whole, marks a new one.
            ctx.pending.push_back({comp.get(), &t, &c, cptr, target, FieldEntry::Override});
            return;
        }
    // An override never adds a component; an entry without a counterpart on the target is a fault.
    ctx.fail(cptr + "/type", "object '" + excerpt(target->name) + "' of template '" +
                                 excerpt(templatePath) + "' has no " + t.name + " component");
}

// A scene object naming a template is a copy of that template's tree, with its own name and
// placement and with the fields its entries override.
Object& buildInstance(FileContext& ctx, const json& j, const std::string& ptr, Object* parent) {
    for (auto& [key, val] : j.items())
        if (!kInstanceKeys.count(key))
            ctx.fail(ptr + "/" + jsonPointerKey(key),
                     "unknown key '" + excerpt(key) +
                         "' (a template instance takes template, id, name, active, position, "
                         "rotation, scale and components)");
    // Indexing a const json needs the key to exist; buildObject has checked that before coming
    // here.
    const json& path = j["template"];
    if (!path.is_string())
        ctx.fail(ptr + "/template", "expected a template path, found " + typeName(path));
    std::string error;
    Template tpl = ctx.resources.loadTemplate(path.get<std::string>(), error);
    if (!tpl) ctx.fail(ptr + "/template", error);
    // The overrides below are applied to this copy, so the template stays unchanged for its other
    // instances.
    Object& o = ctx.world.cloneLoose(*tpl.object.get(), parent);
    // Children are reached through their root, so just parentless objects go on the list.
    if (!parent) ctx.roots.push_back(&o);
    // The fallback is the name of the template's root, not the "Object" that a plain object gets.
    o.name = text(ctx, j, ptr, "name", tpl.object->name);
    readId(ctx, j, ptr, o);
    readActive(ctx, j, ptr, o);
    readTransform(j, ptr, o);
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array())
            ctx.fail(ptr + "/components", "expected an array, found " + typeName(*it));
        for (std::size_t i = 0; i < it->size(); ++i)
            overrideComponent(ctx, (*it)[i], ptr + "/components/" + std::to_string(i), o, tpl.path);
    }
    return o;
}

// Builds one object and, by recursion, its children, parents first. ptr grows with the depth, as
// in "/objects/0/children/2", so a fault names its exact place.
Object& buildObject(FileContext& ctx, const json& j, const std::string& ptr, Object* parent) {
    if (!j.is_object()) ctx.fail(ptr, "expected an object, found " + typeName(j));
    if (j.contains("template")) return buildInstance(ctx, j, ptr, parent);
    for (auto& [key, val] : j.items())
        if (!kObjectKeys.count(key))
            ctx.fail(ptr + "/" + jsonPointerKey(key), "unknown key '" + excerpt(key) + "'");
    Object& o = ctx.world.createLoose(text(ctx, j, ptr, "name", "Object"), parent);
    if (!parent) ctx.roots.push_back(&o);
    o.tag = text(ctx, j, ptr, "tag", tags::Untagged);
    readId(ctx, j, ptr, o);
    // A layer is given as a number from 0 to 31 or as a name, whose position in the project's list
    // becomes the number: the third name gives 2.
    if (auto it = j.find("layer"); it != j.end()) {
        if (it->is_number_integer()) {
            int l = it->get<int>();
            if (l < 0 || l > 31) ctx.fail(ptr + "/layer", "layer number out of range 0 to 31");
            o.layer = l;
        } else if (it->is_string()) {
            auto name = it->get<std::string>();
            auto found = std::find(ctx.layers.begin(), ctx.layers.end(), name);
            if (found == ctx.layers.end())
                ctx.fail(ptr + "/layer", "unknown layer '" + excerpt(name) + "'");
            o.layer = static_cast<int>(found - ctx.layers.begin());
        } else {
            ctx.fail(ptr + "/layer", "expected a layer name, found " + typeName(*it));
        }
    }
    readActive(ctx, j, ptr, o);
    readTransform(j, ptr, o);
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array())
            ctx.fail(ptr + "/components", "expected an array, found " + typeName(*it));
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& c = (*it)[i];
            std::string cptr = ptr + "/components/" + std::to_string(i);
            const ComponentType& t = componentType(ctx, c, cptr);
            std::unique_ptr<Component> made = t.create();
            // Ownership moves to the object on the next line; the raw pointer stays valid because
            // the component itself does not move.
            Component* raw = made.get();
            o.addComponent(std::move(made));
            ctx.pending.push_back({raw, &t, &c, cptr, &o});
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array())
            ctx.fail(ptr + "/children", "expected an array, found " + typeName(*it));
        for (std::size_t i = 0; i < it->size(); ++i)
            buildObject(ctx, (*it)[i], ptr + "/children/" + std::to_string(i), &o);
    }
    return o;
}

// Must run after the last buildObject call, when ids and roots are complete. Entries are read in
// the order they were queued, so of two overrides for one component the later in the file is read
// last.
void loadFields(FileContext& ctx) {
    JsonFieldSources sources{ctx.registry, ctx.resources,
                             [&ctx](const std::string& ref) { return ctx.resolve(ref); }};
    for (auto& p : ctx.pending)
        readFields(sources, *p.data, p.pointer, *p.object, *p.type, *p.component, p.kind);
}

}  // namespace

// Keeps references to everything passed in, the two lists included, so these must outlive the
// loader.
SceneLoader::SceneLoader(World& world, ComponentRegistry& registry, Resources& resources,
                         const std::vector<std::string>& layers,
                         const std::vector<std::string>& sectionNames)
    : world_(world),
      registry_(registry),
      resources_(resources),
      layers_(layers),
      sectionNames_(sectionNames) {}

bool SceneLoader::loadScene(const std::filesystem::path& file, std::string_view shownName,
                            LoadedTrees& out, std::string& error) {
    std::string text;
    if (!readFile(file, text)) {
        error = std::string(shownName) + ": cannot read the file";
        return false;
    }
    return parseScene(text, shownName, out, error);
}

bool SceneLoader::parseScene(std::string_view text, std::string_view shownName, LoadedTrees& out,
                             std::string& error) {
    json doc;
    // Text that is not valid JSON is turned away before any object exists, so there is nothing to
    // discard.
    if (!parseJsonText(text, shownName, doc, error)) return false;
    FileContext ctx{world_, registry_, resources_, layers_, {}, {}, {}};
    try {
        if (!doc.is_object()) ctx.fail("", "expected an object at the top, found " + typeName(doc));
        // Top-level keys are checked before the first object is built. Section data is merely
        // copied here; its meaning is left to the caller.
        for (auto& [key, val] : doc.items()) {
            if (key == "objects") continue;
            if (std::find(sectionNames_.begin(), sectionNames_.end(), key) == sectionNames_.end())
                ctx.fail("/" + jsonPointerKey(key), "unknown key '" + excerpt(key) + "'");
            // A copy, because doc is gone when this function returns.
            out.sections[key] = val;
        }
        auto objects = doc.find("objects");
        if (objects == doc.end()) ctx.fail("", "missing 'objects'");
        if (!objects->is_array())
            ctx.fail("/objects", "expected an array, found " + typeName(*objects));
        for (std::size_t i = 0; i < objects->size(); ++i)
            buildObject(ctx, (*objects)[i], "/objects/" + std::to_string(i), nullptr);
        loadFields(ctx);
    } catch (const JsonFieldError& e) {
        // Discarding the roots takes care of the partly built trees; the queued entries still
        // point into them and must not be used after this.
        for (Object* r : ctx.roots) world_.discardLoose(*r);
        // Sections may have been copied before the fault, so the caller's result is emptied as
        // well.
        out = {};
        error = faultLine(shownName, e);
        return false;
    }
    // From here the caller is responsible for the loose trees and must place or discard them.
    out.roots = std::move(ctx.roots);
    return true;
}

// The document itself is the object, so its pointer is empty and its first child is "/children/0".
// It may also name another template, since it goes through buildObject. On failure root is left
// untouched.
bool SceneLoader::parseTemplate(std::string_view text, std::string_view shownName, Object*& root,
                                std::string& error) {
    json doc;
    if (!parseJsonText(text, shownName, doc, error)) return false;
    FileContext ctx{world_, registry_, resources_, layers_, {}, {}, {}};
    try {
        buildObject(ctx, doc, "", nullptr);
        loadFields(ctx);
    } catch (const JsonFieldError& e) {
        for (Object* r : ctx.roots) world_.discardLoose(*r);
        error = faultLine(shownName, e);
        return false;
    }
    // The single parentless buildObject call has recorded exactly one root, so front() exists.
    root = ctx.roots.front();
    return true;
}

}  // namespace rs::engine
