/*
 * Turns the JSON text of an animator controller into flat arrays linked by indices. The readers go
 * from the document down: parameters first, then layer by layer the any-state transitions, the
 * states and their events, clips and transitions. They append to arrays shared by the controller
 * or the layer, and the owner of a run of entries notes the array's size before and after as its
 * begin and end. Names become indices on the way, so parameters must be read before the conditions
 * and speeds that use them. A fault in the content is thrown from any depth and turned into one
 * error line at the top.
 */
#include "engine/animation/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/world/JsonText.h"

namespace rs::engine {

using nlohmann::json;

// The match sees the layer's own name as well as the state's, so a request can be judged against
// both. The first match in file order wins; -1 means none, which the readers below report as a
// fault.
int AnimLayer::findState(std::string_view asked) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (stateNameMatches(name, states[i].name, asked)) return static_cast<int>(i);
    return -1;
}

namespace {

// Not derived from std::exception, so only a handler that names Fault (the one in
// parseAnimatorController) catches it.
struct Fault {
    std::string pointer;
    std::string message;
};

// Being noreturn, it lets callers go on after a failed check without an else: past the call the
// checked value can be relied on.
[[noreturn]] void fail(const std::string& ptr, const std::string& message) {
    throw Fault{ptr, message};
}

// Every key of the object must be one of `known`.
void onlyKeys(const json& j, const std::string& ptr, std::initializer_list<const char*> known) {
    // Readers call this before they look up a key, so optional and required can take their value
    // to be an object.
    if (!j.is_object()) fail(ptr, std::string("expected an object, found ") + j.type_name());
    for (auto& item : j.items()) {
        const std::string& key =
            item.key();  // a plain name: clang 14 lambdas cannot capture bindings
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
            fail(ptr + "/" + jsonPointerKey(key), "unknown key '" + excerpt(key) + "'");
    }
}

// Null means the key is absent. A key written as JSON null is still found, and then fails the type
// check of its reader instead of taking the default. The pointer leads into the document and lives
// as long as it does.
const json* optional(const json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

const json& required(const json& j, const std::string& ptr, const char* key) {
    auto it = j.find(key);
    // The fault points at the enclosing object, since a missing key has no place of its own.
    if (it == j.end()) fail(ptr, std::string("missing '") + key + "'");
    return *it;
}

std::string text(const json& j, const std::string& ptr) {
    // An empty string is refused here, so clipPart may take the first and last character without a
    // check of its own.
    if (!j.is_string() || j.get<std::string>().empty())
        fail(ptr, std::string("expected a non-empty text, found ") + j.type_name());
    return j.get<std::string>();
}

float number(const json& j, const std::string& ptr, float min, float max) {
    if (!j.is_number()) fail(ptr, std::string("expected a number, found ") + j.type_name());
    double d = j.get<double>();
    // Both bounds are allowed. NaN compares false with everything, so the range test alone would
    // let it through.
    if (!std::isfinite(d) || d < min || d > max)
        fail(ptr, "expected a number from " + std::to_string(min) + " to " + std::to_string(max));
    return static_cast<float>(d);
}

bool flag(const json& j, const std::string& ptr) {
    if (!j.is_boolean()) fail(ptr, std::string("expected true or false, found ") + j.type_name());
    return j.get<bool>();
}

// Returns its argument, so that a check can wrap the value where it is used.
const json& array(const json& j, const std::string& ptr) {
    if (!j.is_array()) fail(ptr, std::string("expected an array, found ") + j.type_name());
    return j;
}

// The index found here is also the parameter's bit number in the animator's parameter word.
int parameterIndex(const AnimatorController& c, const std::string& name) {
    for (std::size_t i = 0; i < c.parameters.size(); ++i)
        if (c.parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

void readParameters(const json& doc, AnimatorController& c) {
    const json* list = optional(doc, "parameters");
    if (!list) return;
    array(*list, "/parameters");
    for (std::size_t i = 0; i < list->size(); ++i) {
        std::string ptr = "/parameters/" + std::to_string(i);
        const json& p = (*list)[i];
        onlyKeys(p, ptr, {"name", "type", "default"});
        AnimParameter param;
        param.name = text(required(p, ptr, "name"), ptr + "/name");
        // Tested before the push: 64 parameters get indices 0 to 63, and a 65th fails. Shifting a
        // 64-bit word by an index therefore stays defined. Floats count towards the limit too,
        // though they take no bit.
        if (c.parameters.size() == kMaxAnimParameters)
            fail(ptr,
                 "a controller has at most " + std::to_string(kMaxAnimParameters) + " parameters");
        if (parameterIndex(c, param.name) >= 0)
            fail(ptr + "/name", "duplicate parameter '" + excerpt(param.name) + "'");
        std::string type = text(required(p, ptr, "type"), ptr + "/type");
        if (type != "trigger" && type != "bool" && type != "float")
            fail(ptr + "/type",
                 "unknown type '" + excerpt(type) + "' (one of: trigger, bool, float)");
        // A bool is the case where neither flag is set.
        param.trigger = type == "trigger";
        param.isFloat = type == "float";
        if (const json* d = optional(p, "default")) {
            if (param.trigger) fail(ptr + "/default", "a trigger has no default");
            if (param.isFloat)
                param.initialFloat = number(*d, ptr + "/default", -1e4f, 1e4f);
            else
                param.initial = flag(*d, ptr + "/default");
        }
        c.parameters.push_back(param);
    }
}

// Appends to the controller's one condition array, shared by the layers; readTransition takes the
// array's size around this call to get the range.
void readConditions(const json& t, const std::string& ptr, AnimatorController& c) {
    const json* list = optional(t, "conditions");
    if (!list) return;
    array(*list, ptr + "/conditions");
    for (std::size_t i = 0; i < list->size(); ++i) {
        std::string cptr = ptr + "/conditions/" + std::to_string(i);
        const json& j = (*list)[i];
        onlyKeys(j, cptr, {"trigger", "bool", "value"});
        bool isTrigger = j.contains("trigger");
        // Equal means both keys or neither: {"value": true} gives false == false and fails, as
        // does an object with both keys. Past this line exactly one is present, which j[key] below
        // needs, because a const lookup of a missing key is undefined.
        if (isTrigger == j.contains("bool"))
            fail(cptr, "a condition names one 'trigger' or one 'bool'");
        const char* key = isTrigger ? "trigger" : "bool";
        std::string name = text(j[key], cptr + "/" + key);
        int index = parameterIndex(c, name);
        if (index < 0) fail(cptr + "/" + key, "no parameter '" + excerpt(name) + "'");
        // A float has its trigger flag off, so without the isFloat test it would pass as a bool.
        if (c.parameters[index].isFloat || c.parameters[index].trigger != isTrigger)
            fail(cptr + "/" + key, "parameter '" + excerpt(name) + "' is not a " + key);
        // The wanted value is compared with a single bit, so it must be 0 or 1. A trigger keeps
        // the 1; a bool has to state its value.
        AnimCondition cond{index, 1};
        if (const json* v = optional(j, "value")) {
            if (isTrigger) fail(cptr + "/value", "a trigger condition has no value");
            cond.wanted = flag(*v, cptr + "/value") ? 1 : 0;
        } else if (!isTrigger) {
            fail(cptr, "missing 'value'");
        }
        c.conditions.push_back(cond);
    }
}

// A part is a path of child names below the animator's object: never the object itself.
int clipPart(const json& j, const std::string& ptr, AnimatorController& c) {
    std::string path = text(j, ptr);
    // Refuses empty names in the path, such as "/Arm", "Arm/" or "Model//Arm".
    if (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos)
        fail(ptr, "'" + excerpt(path) + "' is not a path of child names (\"Model/Arm\")");
    auto it = std::find(c.parts.begin(), c.parts.end(), path);
    // Known paths return before the limit is tested, so a full table still accepts the parts it
    // holds. States and layers that move the same child share one index.
    if (it != c.parts.end()) return static_cast<int>(it - c.parts.begin());
    if (c.parts.size() == kMaxClipParts)
        fail(ptr, "a controller's clips move at most " + std::to_string(kMaxClipParts) + " parts");
    c.parts.push_back(path);
    return static_cast<int>(c.parts.size() - 1);
}

// Keys are [time, x, y, z]; a rotation's x, y, z are Euler degrees, stored as a quaternion.
void readKeys(const json& list, const std::string& ptr, ClipChannel channel, AnimLayer& layer) {
    array(list, ptr);
    if (list.empty()) fail(ptr, "a channel needs at least one key");
    if (list.size() > kMaxClipKeys)
        fail(ptr, "a channel has at most " + std::to_string(kMaxClipKeys) + " keys");
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string kptr = ptr + "/" + std::to_string(i);
        const json& k = array(list[i], kptr);
        if (k.size() != 4) fail(kptr, "a key is [time, x, y, z]");
        ClipKey key;
        key.time = number(k[0], kptr + "/0", 0, 1);
        // The last key in the layer belongs to this channel only once i is above 0; before that it
        // is another channel's, or there is none. Times must strictly increase after rounding to
        // float: 0, 0.5, 0.5 fails at the third key.
        if (i > 0 && key.time <= layer.keys.back().time)
            fail(kptr + "/0", "key times must increase");
        Vec3 v{number(k[1], kptr + "/1", -1e6f, 1e6f), number(k[2], kptr + "/2", -1e6f, 1e6f),
               number(k[3], kptr + "/3", -1e6f, 1e6f)};
        if (channel == ClipChannel::Rotation) {
            Quat q = Quat::euler(v);
            key.value[0] = q.x, key.value[1] = q.y, key.value[2] = q.z, key.value[3] = q.w;
        } else {
            // The fourth value keeps its default of 1.
            key.value[0] = v.x, key.value[1] = v.y, key.value[2] = v.z;
        }
        layer.keys.push_back(key);
    }
}

void readClip(const json& clip, const std::string& ptr, AnimLayer& layer, AnimatorController& c) {
    array(clip, ptr);
    // Counts the entries of the file, one per object. Each may give up to three ClipTracks, so 64
    // entries can add 192 to the layer.
    if (clip.size() > kMaxClipTracks)
        fail(ptr, "a clip has at most " + std::to_string(kMaxClipTracks) + " tracks");
    // Limits the search for duplicates to this clip; another state's clip may move the same part.
    std::size_t first = layer.tracks.size();
    for (std::size_t i = 0; i < clip.size(); ++i) {
        std::string tptr = ptr + "/" + std::to_string(i);
        const json& t = clip[i];
        onlyKeys(t, tptr, {"object", "position", "rotation", "scale"});
        int part = clipPart(required(t, tptr, "object"), tptr + "/object", c);
        for (std::size_t k = first; k < layer.tracks.size(); ++k)
            if (layer.tracks[k].part == part)
                fail(tptr + "/object", "a second track for '" + excerpt(c.parts[part]) + "'");
        std::size_t before = layer.tracks.size();
        // This order fixes the order of an entry's tracks, whatever order the file writes the keys
        // in.
        const std::pair<const char*, ClipChannel> channels[] = {{"position", ClipChannel::Position},
                                                                {"rotation", ClipChannel::Rotation},
                                                                {"scale", ClipChannel::Scale}};
        for (auto [key, channel] : channels) {
            const json* keys = optional(t, key);
            if (!keys) continue;
            // The end is filled in once the keys are read: with 5 keys already in the layer and 3
            // read here, the range is [5, 8).
            ClipTrack track{part, channel, static_cast<int>(layer.keys.size()), 0};
            readKeys(*keys, tptr + "/" + key, channel, layer);
            track.keyEnd = static_cast<int>(layer.keys.size());
            layer.tracks.push_back(track);
        }
        if (layer.tracks.size() == before)
            fail(tptr, "a track needs 'position', 'rotation' or 'scale'");
        // Collects each part once per layer, however many states move it.
        if (std::find(layer.parts.begin(), layer.parts.end(), part) == layer.parts.end())
            layer.parts.push_back(part);
    }
}

// Target names are resolved after all states of the layer are known.
struct PendingTarget {
    // An index rather than a pointer, because the transitions vector may reallocate while more are
    // read.
    std::size_t transition;
    std::string name;
    std::string pointer;
};

void readTransition(const json& t, const std::string& ptr, bool anyState, AnimLayer& layer,
                    AnimatorController& c, std::vector<PendingTarget>& targets) {
    if (anyState)
        onlyKeys(t, ptr, {"to", "conditions", "exitTime", "duration", "toSelf"});
    else
        onlyKeys(t, ptr, {"to", "conditions", "exitTime", "duration"});
    AnimTransition tr;
    // The current size is the index this transition will get, since it is pushed only at the end
    // and nothing called in between adds one.
    targets.push_back(
        {layer.transitions.size(), text(required(t, ptr, "to"), ptr + "/to"), ptr + "/to"});
    if (const json* e = optional(t, "exitTime"))
        tr.exitTime = number(*e, ptr + "/exitTime", 0, 1e6f);
    if (const json* d = optional(t, "duration"))
        tr.duration = number(*d, ptr + "/duration", 0, 1e6f);
    // For a state's own transition the key was refused above, so the default of true stays.
    if (const json* s = optional(t, "toSelf")) tr.toSelf = flag(*s, ptr + "/toSelf");
    tr.conditionBegin = static_cast<int>(c.conditions.size());
    readConditions(t, ptr, c);
    tr.conditionEnd = static_cast<int>(c.conditions.size());
    // Without either it would fire on every update.
    if (tr.exitTime < 0 && tr.conditionBegin == tr.conditionEnd)
        fail(ptr, "a transition needs conditions or an exit time");
    layer.transitions.push_back(tr);
}

void readState(const json& s, const std::string& ptr, AnimLayer& layer, AnimatorController& c,
               std::vector<PendingTarget>& targets) {
    onlyKeys(
        s, ptr,
        {"name", "length", "loop", "speed", "speedParameter", "events", "transitions", "clip"});
    AnimState st;
    st.name = text(required(s, ptr, "name"), ptr + "/name");
    if (st.name.find('.') != std::string::npos)
        fail(ptr + "/name", "a state name has no '.' (it separates the layer path)");
    // Compares the plain names exactly, unlike findState, which also takes the layer into account.
    for (auto& other : layer.states)
        if (other.name == st.name)
            fail(ptr + "/name", "duplicate state '" + excerpt(st.name) + "'");
    // The lower bound keeps the division below finite: the highest speed over the shortest length
    // is 1e4 / 1e-4 = 1e8.
    st.length = number(required(s, ptr, "length"), ptr + "/length", 1e-4f, 1e6f);
    if (const json* l = optional(s, "loop")) st.loop = flag(*l, ptr + "/loop");
    if (const json* v = optional(s, "speed")) st.speed = number(*v, ptr + "/speed", 0, 1e4f);
    // Normalised time per second: speed 1 over a length of 0.5 seconds gives 2, two cycles a
    // second. Speed 0 is allowed and holds the state still.
    st.rate = st.speed / st.length;
    if (const json* v = optional(s, "speedParameter")) {
        std::string name = text(*v, ptr + "/speedParameter");
        st.speedParameter = parameterIndex(c, name);
        if (st.speedParameter < 0 || !c.parameters[st.speedParameter].isFloat)
            fail(ptr + "/speedParameter", "no float parameter '" + excerpt(name) + "'");
    }
    st.eventBegin = static_cast<int>(layer.events.size());
    if (const json* ev = optional(s, "events")) {
        array(*ev, ptr + "/events");
        for (std::size_t i = 0; i < ev->size(); ++i) {
            std::string eptr = ptr + "/events/" + std::to_string(i);
            onlyKeys((*ev)[i], eptr, {"time", "operation"});
            AnimEvent e;
            e.time = number(required((*ev)[i], eptr, "time"), eptr + "/time", 0, 1);
            e.operation = text(required((*ev)[i], eptr, "operation"), eptr + "/operation");
            layer.events.push_back(e);
        }
    }
    st.eventEnd = static_cast<int>(layer.events.size());
    // This state's events are the tail of the array, so earlier states' ranges stay as they are.
    // The update appends events in array order, so the sort makes them come out by time within a
    // cycle; being stable, it keeps file order for equal times.
    std::stable_sort(layer.events.begin() + st.eventBegin, layer.events.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    st.trackBegin = static_cast<int>(layer.tracks.size());
    if (const json* clip = optional(s, "clip")) readClip(*clip, ptr + "/clip", layer, c);
    st.trackEnd = static_cast<int>(layer.tracks.size());
    // File order is kept because it is the priority: the update fires the first transition that
    // holds and tests no further.
    st.transitionBegin = static_cast<int>(layer.transitions.size());
    if (const json* list = optional(s, "transitions")) {
        array(*list, ptr + "/transitions");
        for (std::size_t i = 0; i < list->size(); ++i)
            readTransition((*list)[i], ptr + "/transitions/" + std::to_string(i), false, layer, c,
                           targets);
    }
    st.transitionEnd = static_cast<int>(layer.transitions.size());
    layer.states.push_back(std::move(st));
}

void readLayer(const json& l, const std::string& ptr, AnimatorController& c) {
    onlyKeys(l, ptr, {"name", "entry", "states", "anyState"});
    AnimLayer layer;
    layer.name = text(required(l, ptr, "name"), ptr + "/name");
    for (auto& other : c.layers)
        if (other.name == layer.name)
            fail(ptr + "/name", "duplicate layer '" + excerpt(layer.name) + "'");
    std::vector<PendingTarget> targets;
    // Must come before the states, so that the any-state transitions take [0, anyEnd) and each
    // state's range starts after them. The order of the keys in the file does not matter.
    if (const json* any = optional(l, "anyState")) {
        array(*any, ptr + "/anyState");
        for (std::size_t i = 0; i < any->size(); ++i)
            readTransition((*any)[i], ptr + "/anyState/" + std::to_string(i), true, layer, c,
                           targets);
    }
    layer.anyEnd = static_cast<int>(layer.transitions.size());
    const json& states = array(required(l, ptr, "states"), ptr + "/states");
    if (states.empty()) fail(ptr + "/states", "a layer needs at least one state");
    for (std::size_t i = 0; i < states.size(); ++i)
        readState(states[i], ptr + "/states/" + std::to_string(i), layer, c, targets);
    // With the states complete, a transition can lead to one written further down, or back to its
    // own.
    for (auto& t : targets) {
        int to = layer.findState(t.name);
        if (to < 0)
            fail(t.pointer,
                 "no state '" + excerpt(t.name) + "' in layer '" + excerpt(layer.name) + "'");
        layer.transitions[t.transition].to = to;
    }
    std::string entry = text(required(l, ptr, "entry"), ptr + "/entry");
    layer.entry = layer.findState(entry);
    if (layer.entry < 0)
        fail(ptr + "/entry",
             "no state '" + excerpt(entry) + "' in layer '" + excerpt(layer.name) + "'");
    c.layers.push_back(std::move(layer));
}

}  // namespace

bool parseAnimatorController(std::string_view text, const std::string& file,
                             AnimatorController& out, std::string& error) {
    json doc;
    if (!parseJsonText(text, file, doc, error)) return false;
    // Built in a local, so `out` keeps its old content when a fault is found.
    AnimatorController c;
    c.path = file;
    try {
        onlyKeys(doc, "", {"parameters", "layers"});
        readParameters(doc, c);
        const json& layers = array(required(doc, "", "layers"), "/layers");
        // flattenSteps reads layer 0 without a check, so an empty list must not get past here.
        if (layers.empty()) fail("/layers", "a controller needs at least one layer");
        for (std::size_t i = 0; i < layers.size(); ++i)
            readLayer(layers[i], "/layers/" + std::to_string(i), c);
    } catch (const Fault& f) {
        // The pointer of the document itself is empty and is shown as "/".
        error = errorLine(file + ": " + (f.pointer.empty() ? "/" : f.pointer) + ": " + f.message);
        return false;
    }
    // Has to follow the last layer: the steps copy resolved targets, and whether a step may decide
    // an update alone depends on the number of layers.
    flattenSteps(c);
    out = std::move(c);
    return true;
}

}  // namespace rs::engine
