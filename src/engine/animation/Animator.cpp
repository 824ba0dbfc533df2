// The animator component's side of the contract in core/animator.h.
#include "core/animator.h"

#include "core/log.h"
#include "engine/animation/Animation.h"
#include "engine/world/JsonText.h"

namespace rs {

using engine::AnimationModule;
using engine::Engine;

namespace {
AnimationModule* animation() {
    return Engine::exists() ? Engine::current().module<AnimationModule>() : nullptr;
}
}  // namespace

// Loads the controller and takes a slot in the module. On failure data_ stays null and runSlot is
// not assigned, which the other methods read as an animator without layers or parameters. The
// controller belongs to the module's cache and is shared, so data_ is only borrowed.
void Animator::onCreated() {
    AnimationModule* m = animation();
    if (!m) return;
    std::string error;
    if (controller.empty())
        error = "no controller set";
    else
        data_ = m->controller(controller, error);
    if (!data_) {
        logError(engine::errorLine(error + " (Animator on object '" + object().name + "')"));
        return;
    }
    m->bind(*this, *data_);
}

// A layer that starts over keeps a state asked for by play(): a model may be told what to
// play just before its object is activated.
void Animator::onEnabled() {
    AnimationModule* m = animation();
    if (!m || runSlot < 0) return;
    // Only the layer runs start over. Parameters are stored beside them, so bools, floats and
    // triggers set earlier survive disabling and enabling.
    for (int i = 0; i < layerCount(); ++i) {
        AnimatorLayerRun& run = m->layer(*this, i);
        int pending = run.pendingPlay;
        run = AnimatorLayerRun{};
        run.current = data_->layers[i].entry;
        run.pendingPlay = pending;
    }
    // Going live comes last, once each layer stands in its entry state.
    m->setLive(*this, true);
}

// Disabling keeps the slot, so parameters can still be set and play() can still be called.
void Animator::onDisabled() {
    if (AnimationModule* m = animation()) m->setLive(*this, false);
}

// Releasing gives up the slot; with data_ cleared too, later calls by name find nothing.
void Animator::onDestroyed() {
    if (AnimationModule* m = animation()) m->release(*this);
    data_ = nullptr;
}

// Null for a layer out of range and for an unbound animator, whose layer count is 0. Use the
// pointer at once: binding or releasing animators can move the runs it points into.
AnimatorLayerRun* Animator::layerRun(int layer) const {
    if (layer < 0 || layer >= layerCount()) return nullptr;
    return &animation()->layer(*this, layer);
}

// Bools and triggers share one 64-bit word, a bit per parameter index. Setting index 3 on a word
// of 1 gives 9, and clearing it gives 1 again. The index is not checked here, so it must come from
// parameterIndex().
void Animator::setParameter(int index, bool value) {
    uint64_t& bits = animation()->run(*this).parameters;
    uint64_t bit = uint64_t{1} << index;
    bits = value ? bits | bit : bits & ~bit;
}

bool Animator::parameter(int index) const {
    return (animation()->run(*this).parameters >> index & 1) != 0;
}

// The first parameter with the name decides: if its kind differs from the wanted one, the search
// stops and it is reported as missing. Without a controller the result is -1 with no warning, as
// creation has already logged the failure.
int Animator::parameterIndex(std::string_view name, Kind wanted) const {
    if (!data_) return -1;
    for (std::size_t i = 0; i < data_->parameters.size(); ++i) {
        const auto& p = data_->parameters[i];
        if (p.name != name) continue;
        Kind kind = p.trigger ? Kind::Trigger : p.isFloat ? Kind::Float : Kind::Bool;
        if (kind == wanted) return static_cast<int>(i);
        break;
    }
    const char* kindName = wanted == Kind::Trigger ? "trigger"
                           : wanted == Kind::Float ? "float"
                                                   : "bool";
    logWarning("Animator on object '" + object().name + "': no " + kindName + " parameter '" +
               std::string(name) + "'");
    return -1;
}

void Animator::setTrigger(std::string_view name) {
    if (int i = parameterIndex(name, Kind::Trigger); i >= 0) setParameter(i, true);
}

void Animator::resetTrigger(std::string_view name) {
    if (int i = parameterIndex(name, Kind::Trigger); i >= 0) setParameter(i, false);
}

bool Animator::triggerSet(std::string_view name) const {
    int i = parameterIndex(name, Kind::Trigger);
    return i >= 0 && parameter(i);
}

// Asks without a warning, unlike triggerSet(), so callers can probe for a trigger that may not
// exist.
bool Animator::hasTrigger(std::string_view name) const {
    if (!data_) return false;
    for (const auto& p : data_->parameters)
        if (p.name == name) return p.trigger;
    return false;
}

bool Animator::hasState(std::string_view state, int layer) const {
    return data_ && layer >= 0 && layer < layerCount() &&
           data_->layers[layer].findState(state) >= 0;
}

float Animator::stateLength(std::string_view state, int layer) const {
    // This test also keeps the lookup below from indexing the states with -1.
    if (!hasState(state, layer)) return 0;
    const engine::AnimLayer& l = data_->layers[layer];
    return l.states[l.findState(state)].length;
}

void Animator::setBool(std::string_view name, bool value) {
    if (int i = parameterIndex(name, Kind::Bool); i >= 0) setParameter(i, value);
}

bool Animator::getBool(std::string_view name) const {
    int i = parameterIndex(name, Kind::Bool);
    return i >= 0 && parameter(i);
}

void Animator::setFloat(std::string_view name, float value) {
    // Floats are indexed by parameter index, not by position among the floats: binding fills one
    // entry per parameter as soon as one is a float. With a bool first and a float second, the
    // float lies at entry 1.
    if (int i = parameterIndex(name, Kind::Float); i >= 0) animation()->floats(*this)[i] = value;
}

float Animator::getFloat(std::string_view name) const {
    int i = parameterIndex(name, Kind::Float);
    return i >= 0 ? animation()->floats(*this)[i] : 0.0f;
}

// Only notes the request; the current state does not change here. A second call for the same layer
// before the request is taken up replaces the first.
void Animator::play(std::string_view state, int layer) {
    if (!data_) return;
    if (layer < 0 || layer >= layerCount()) {
        logWarning("Animator on object '" + object().name + "': no layer " + std::to_string(layer));
        return;
    }
    int s = data_->layers[layer].findState(state);
    if (s < 0) {
        logWarning("Animator on object '" + object().name + "': no state '" + std::string(state) +
                   "' in layer '" + data_->layers[layer].name + "'");
        return;
    }
    layerRun(layer)->pendingPlay = s;
}

namespace {
// Time is passed in because the current and the next state each run on their own clock.
StateReading reading(const engine::AnimLayer& layer, int state, float time) {
    const engine::AnimState& s = layer.states[state];
    return StateReading{true, s.name, layer.name, time, s.length, s.speed, s.loop};
}
}  // namespace

StateReading Animator::currentState(int layer) const {
    const AnimatorLayerRun* run = layerRun(layer);
    return run ? reading(data_->layers[layer], run->current, run->time) : StateReading{};
}

StateReading Animator::nextState(int layer) const {
    const AnimatorLayerRun* run = layerRun(layer);
    // A negative next means no transition is under way, so the reading is an empty one.
    return run && run->next >= 0 ? reading(data_->layers[layer], run->next, run->nextTime)
                                 : StateReading{};
}

bool Animator::inTransition(int layer) const {
    const AnimatorLayerRun* run = layerRun(layer);
    return run && run->next >= 0;
}

// Zero until the animator is bound and again after release. Range checks against it therefore also
// keep unbound animators away from the module's arrays.
int Animator::layerCount() const {
    return data_ && runSlot >= 0 ? static_cast<int>(data_->layers.size()) : 0;
}

}  // namespace rs
