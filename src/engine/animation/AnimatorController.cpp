#include "engine/animation/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/world/JsonText.h"

namespace rs::engine {

using nlohmann::json;

int AnimLayer::findState(std::string_view asked) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (stateNameMatches(name, states[i].name, asked)) return static_cast<int>(i);
    return -1;
}

namespace {

struct Fault {
    std::string pointer;
    std::string message;
};

[[noreturn]] void fail(const std::string& ptr, const std::string& message) {
    throw Fault{ptr, message};
}

// Every key of the object must be one of `known`.
void onlyKeys(const json& j, const std::string& ptr, std::initializer_list<const char*> known) {
    if (!j.is_object()) fail(ptr, std::string("expected an object, found ") + j.type_name());
    for (auto& item : j.items()) {
        const std::string& key =
            item.key();  // a plain name: clang 14 lambdas cannot capture bindings
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
            fail(ptr + "/" + jsonPointerKey(key), "unknown key '" + excerpt(key) + "'");
    }
}

const json* optional(const json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

const json& required(const json& j, const std::string& ptr, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) fail(ptr, std::string("missing '") + key + "'");
    return *it;
}

std::string text(const json& j, const std::string& ptr) {
    if (!j.is_string() || j.get<std::string>().empty())
        fail(ptr, std::string("expected a non-empty text, found ") + j.type_name());
    return j.get<std::string>();
}

float number(const json& j, const std::string& ptr, float min, float max) {
    if (!j.is_number()) fail(ptr, std::string("expected a number, found ") + j.type_name());
    double d = j.get<double>();
    if (!std::isfinite(d) || d < min || d > max)
        fail(ptr, "expected a number from " + std::to_string(min) + " to " + std::to_string(max));
    return static_cast<float>(d);
}

bool flag(const json& j, const std::string& ptr) {
    if (!j.is_boolean()) fail(ptr, std::string("expected true or false, found ") + j.type_name());
    return j.get<bool>();
}

const json& array(const json& j, const std::string& ptr) {
    if (!j.is_array()) fail(ptr, std::string("expected an array, found ") + j.type_name());
    return j;
}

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
        if (c.parameters.size() == kMaxAnimParameters)
            fail(ptr,
                 "a controller has at most " + std::to_string(kMaxAnimParameters) + " parameters");
        if (parameterIndex(c, param.name) >= 0)
            fail(ptr + "/name", "duplicate parameter '" + excerpt(param.name) + "'");
        std::string type = text(required(p, ptr, "type"), ptr + "/type");
        if (type != "trigger" && type != "bool")
            fail(ptr + "/type", "unknown type '" + excerpt(type) + "' (one of: trigger, bool)");
        param.trigger = type == "trigger";
        if (const json* d = optional(p, "default")) {
            if (param.trigger) fail(ptr + "/default", "a trigger has no default");
            param.initial = flag(*d, ptr + "/default");
        }
        c.parameters.push_back(param);
    }
}

void readConditions(const json& t, const std::string& ptr, AnimatorController& c) {
    const json* list = optional(t, "conditions");
    if (!list) return;
    array(*list, ptr + "/conditions");
    for (std::size_t i = 0; i < list->size(); ++i) {
        std::string cptr = ptr + "/conditions/" + std::to_string(i);
        const json& j = (*list)[i];
        onlyKeys(j, cptr, {"trigger", "bool", "value"});
        bool isTrigger = j.contains("trigger");
        if (isTrigger == j.contains("bool"))
            fail(cptr, "a condition names one 'trigger' or one 'bool'");
        const char* key = isTrigger ? "trigger" : "bool";
        std::string name = text(j[key], cptr + "/" + key);
        int index = parameterIndex(c, name);
        if (index < 0) fail(cptr + "/" + key, "no parameter '" + excerpt(name) + "'");
        if (c.parameters[index].trigger != isTrigger)
            fail(cptr + "/" + key, "parameter '" + excerpt(name) + "' is not a " + key);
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

// Target names are resolved after all states of the layer are known.
struct PendingTarget {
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
    targets.push_back(
        {layer.transitions.size(), text(required(t, ptr, "to"), ptr + "/to"), ptr + "/to"});
    if (const json* e = optional(t, "exitTime"))
        tr.exitTime = number(*e, ptr + "/exitTime", 0, 1e6f);
    if (const json* d = optional(t, "duration"))
        tr.duration = number(*d, ptr + "/duration", 0, 1e6f);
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
    onlyKeys(s, ptr, {"name", "length", "loop", "speed", "events", "transitions"});
    AnimState st;
    st.name = text(required(s, ptr, "name"), ptr + "/name");
    if (st.name.find('.') != std::string::npos)
        fail(ptr + "/name", "a state name has no '.' (it separates the layer path)");
    for (auto& other : layer.states)
        if (other.name == st.name) fail(ptr + "/name", "duplicate state '" + excerpt(st.name) + "'");
    st.length = number(required(s, ptr, "length"), ptr + "/length", 1e-4f, 1e6f);
    if (const json* l = optional(s, "loop")) st.loop = flag(*l, ptr + "/loop");
    if (const json* v = optional(s, "speed")) st.speed = number(*v, ptr + "/speed", 0, 1e4f);
    st.rate = st.speed / st.length;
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
    std::stable_sort(layer.events.begin() + st.eventBegin, layer.events.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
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
    AnimatorController c;
    c.path = file;
    try {
        onlyKeys(doc, "", {"parameters", "layers"});
        readParameters(doc, c);
        const json& layers = array(required(doc, "", "layers"), "/layers");
        if (layers.empty()) fail("/layers", "a controller needs at least one layer");
        for (std::size_t i = 0; i < layers.size(); ++i)
            readLayer(layers[i], "/layers/" + std::to_string(i), c);
    } catch (const Fault& f) {
        error = file + ": " + (f.pointer.empty() ? "/" : f.pointer) + ": " + printable(f.message);
        return false;
    }
    flattenSteps(c);
    out = std::move(c);
    return true;
}

}  // namespace rs::engine
