// The animator component's side of the contract in core/animator.h.
#include "core/animator.h"

#include "core/log.h"
#include "engine/Animation.h"

namespace rs {

using engine::AnimationModule;
using engine::Engine;

namespace {
// Null when no engine exists; the lifecycle methods below check the result before using it.
AnimationModule* animation() {
    return Engine::exists() ? Engine::current().module<AnimationModule>() : nullptr;
}
}  // namespace

// Fetches the shared controller and builds this animator's own run state from it: one value per
// parameter, in the controller's order, and one AnimatorLayerRun per layer. On failure `data_`
// stays null and both arrays are left unfilled, which the other methods test for before they index
// anything.
void Animator::onCreated() {
    AnimationModule* m = animation();
    if (!m) return;
    std::string error;
    if (controller.empty())
        error = "no controller set";
    else
        data_ = m->controller(controller, error);
    if (!data_) {
        logError(error + " (Animator on object '" + object().name + "')");
        return;
    }
    params_.clear();
    for (auto& p : data_->parameters) params_.push_back(p.initial ? 1 : 0);
    layers_.assign(data_->layers.size(), AnimatorLayerRun{});
    restart();
}

// Puts each layer back at its entry state and drops a transition under way. A pending play() is
// carried over, so a state asked for while the animator was disabled is not lost when onEnabled()
// restarts it.
void Animator::restart() {
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        int pending = layers_[i].pendingPlay;
        layers_[i] = AnimatorLayerRun{};
        layers_[i].current = data_->layers[i].entry;
        layers_[i].pendingPlay = pending;
    }
}

// An animator without a controller does not join the module's list, whose walk dereferences data()
// unchecked. Parameters are not reset here: a trigger or bool set before a disable keeps its
// value.
void Animator::onEnabled() {
    if (!data_) return;
    restart();
    if (AnimationModule* m = animation()) m->add(*this);
}

void Animator::onDisabled() {
    if (AnimationModule* m = animation()) m->remove(*this);
}

// Covers an animator destroyed while still listed, which would leave a dangling pointer in the
// module; after an earlier onDisabled() it changes nothing.
void Animator::onDestroyed() {
    if (AnimationModule* m = animation()) m->remove(*this);
}

// The result indexes both the controller's parameters and `params_`, which share one order. A name
// of the wrong kind ends the search, so asking for a bool as a trigger gives the warning and -1,
// just as an unknown name does. Without a controller it returns -1 silently.
int Animator::parameterIndex(std::string_view name, bool wantTrigger) const {
    if (!data_) return -1;
    for (std::size_t i = 0; i < data_->parameters.size(); ++i) {
        const auto& p = data_->parameters[i];
        if (p.name != name) continue;
        if (p.trigger == wantTrigger) return static_cast<int>(i);
        break;
    }
    logWarning("Animator on object '" + object().name + "': no " +
               (wantTrigger ? "trigger" : "bool") + " parameter '" + std::string(name) + "'");
    return -1;
}

// Only marks the parameter and leaves the layers alone; setting it twice in a row is the same as
// once.
void Animator::setTrigger(std::string_view name) {
    if (int i = parameterIndex(name, true); i >= 0) params_[i] = 1;
}

void Animator::resetTrigger(std::string_view name) {
    if (int i = parameterIndex(name, true); i >= 0) params_[i] = 0;
}

// An unknown name reads as false, after the warning.
bool Animator::triggerSet(std::string_view name) const {
    int i = parameterIndex(name, true);
    return i >= 0 && params_[i] != 0;
}

void Animator::setBool(std::string_view name, bool value) {
    if (int i = parameterIndex(name, false); i >= 0) params_[i] = value ? 1 : 0;
}

bool Animator::getBool(std::string_view name) const {
    int i = parameterIndex(name, false);
    return i >= 0 && params_[i] != 0;
}

// Checks the layer and the state name, then only records the request: currentState() still reports
// the old state right after the call. A second request made while the first is pending replaces
// it.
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
    layers_[layer].pendingPlay = s;
}

namespace {
// `state` must be a valid index into the layer's states, so nextState() rules out a negative
// `next` first.
StateReading reading(const engine::AnimLayer& layer, int state, float time) {
    const engine::AnimState& s = layer.states[state];
    return StateReading{true, s.name, layer.name, time, s.length, s.speed, s.loop};
}
}  // namespace

// A layer out of range gives a default reading instead of a warning.
StateReading Animator::currentState(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return reading(data_->layers[layer], layers_[layer].current, layers_[layer].time);
}

// During a transition the incoming state has its own index and time beside the current ones; a
// negative `next` means that no transition is running.
StateReading Animator::nextState(int layer) const {
    if (layer < 0 || layer >= layerCount() || layers_[layer].next < 0) return {};
    return reading(data_->layers[layer], layers_[layer].next, layers_[layer].nextTime);
}

bool Animator::inTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[layer].next >= 0;
}

// Being 0 without a controller, it makes the range checks above reject every layer before `data_`
// is dereferenced.
int Animator::layerCount() const {
    return data_ ? static_cast<int>(layers_.size()) : 0;
}

}  // namespace rs
