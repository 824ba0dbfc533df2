#include "engine/animation/Animation.h"

#include <algorithm>
#include <cstring>

#include "engine/world/SceneLoader.h"

namespace rs::engine {

AnimationModule::AnimationModule(Engine& engine)
    : engine_(engine), files_(engine, engine.options().assetsDir / "animators") {}

const AnimatorController* AnimationModule::controller(std::string_view path, std::string& error) {
    auto it = cache_.find(path);
    if (it == cache_.end()) {
        Cached entry;
        std::string why;
        if (auto file = files_.resolve(path, ".json", why)) {
            std::string text;
            auto data = std::make_unique<AnimatorController>();
            if (!readFile(*file, text))
                entry.error = file->string() + ": cannot read the animator controller";
            else if (parseAnimatorController(text, file->string(), *data, entry.error))
                entry.data = std::move(data);
        } else {
            entry.error = "animator controller: " + why;
        }
        it = cache_.emplace(std::string(path), std::move(entry)).first;
    }
    error = it->second.error;
    return it->second.data.get();
}

void AnimationModule::bind(Animator& animator, const AnimatorController& controller) {
    if (animator.runSlot >= 0) return;
    animator.runSlot = static_cast<int>(runs_.size());
    AnimatorRun run;
    for (std::size_t i = 0; i < controller.parameters.size(); ++i)
        if (controller.parameters[i].initial) run.parameters |= uint64_t{1} << i;
    runs_.push_back(run);
    Owner owner;
    owner.animator = &animator;
    owner.controller = &controller;
    posed_.push_back(!controller.parts.empty());
    posedCount_ += posed_.back();
    owner.layers.resize(controller.layers.size() - 1);
    const auto& params = controller.parameters;
    if (std::any_of(params.begin(), params.end(), [](const AnimParameter& p) { return p.isFloat; }))
        for (const AnimParameter& p : params) owner.floats.push_back(p.initialFloat);
    owners_.push_back(std::move(owner));
}

void AnimationModule::release(Animator& animator) {
    if (animator.runSlot < 0) return;
    std::size_t slot = static_cast<std::size_t>(animator.runSlot);
    runs_[slot].steps = nullptr;
    posedCount_ -= posed_[slot];
    posed_[slot] = 0;
    owners_[slot].animator = nullptr;
    dropRests(owners_[slot].parts);
    animator.runSlot = -1;
    ++released_;
    if (!updating_) compact();
}

namespace {
// A rest pose's key: bit for bit, so that a -0 and a 0 are two poses and a NaN finds itself.
std::array<std::uint32_t, 10> restBits(const PartPose& pose) {
    static_assert(sizeof(PartPose) == sizeof(std::array<std::uint32_t, 10>));
    std::array<std::uint32_t, 10> bits;
    std::memcpy(bits.data(), &pose, sizeof bits);
    return bits;
}
}  // namespace

std::uint32_t AnimationModule::useRest(const PartPose& pose) {
    auto [it, added] = restIndex_.try_emplace(restBits(pose), 0);
    if (added) {
        if (freeRests_.empty()) {
            it->second = static_cast<std::uint32_t>(rests_.size());
            rests_.push_back(pose);
            restUses_.push_back(0);
        } else {
            it->second = freeRests_.back();
            freeRests_.pop_back();
            rests_[it->second] = pose;
        }
    }
    ++restUses_[it->second];
    return it->second;
}

void AnimationModule::dropRests(std::vector<Part>& parts) {
    for (const Part& part : parts) {
        if (part.rest == kNoRest || --restUses_[part.rest] > 0) continue;
        restIndex_.erase(restBits(rests_[part.rest]));
        freeRests_.push_back(part.rest);
    }
    parts.clear();
}

void AnimationModule::setLive(Animator& animator, bool live) {
    if (animator.runSlot < 0) return;
    std::size_t slot = static_cast<std::size_t>(animator.runSlot);
    runs_[slot].steps = live ? owners_[slot].controller->steps.data() : nullptr;
}

AnimatorLayerRun& AnimationModule::layer(const Animator& animator, int layer) {
    std::size_t slot = static_cast<std::size_t>(animator.runSlot);
    return layer == 0 ? runs_[slot].base : owners_[slot].layers[layer - 1];
}

std::size_t AnimationModule::liveCount() const {
    return static_cast<std::size_t>(std::count_if(
        runs_.begin(), runs_.end(), [](const AnimatorRun& r) { return r.steps != nullptr; }));
}

void AnimationModule::compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        if (!owners_[i].animator) continue;
        if (out != i) {
            runs_[out] = runs_[i];
            owners_[out] = std::move(owners_[i]);
            posed_[out] = posed_[i];
        }
        owners_[out].animator->runSlot = static_cast<int>(out);
        ++out;
    }
    runs_.resize(out);
    owners_.resize(out);
    posed_.resize(out);
    released_ = 0;
}

void AnimationModule::fireEvents(std::size_t slot) {
    // An event may disable, destroy or create animators: slots are only released during the
    // update, never moved, and the owner is read again before every call.
    Animator* a = owners_[slot].animator;
    Ref<Animator> self(a);
    for (const std::string* op : events_) {
        if (!self) break;
        if (a->object().callOperation(*op) == 0)
            engine_.log().write(Log::Level::Warning, "animation event '" + *op + "' on object '" +
                                                         a->object().name +
                                                         "': no component has that operation");
    }
    events_.clear();
}

// Every layer of one animator through the full rules, then its events.
void AnimationModule::advanceAll(std::size_t slot, float scaledDelta) {
    AnimatorRun& r = runs_[slot];
    const AnimatorController& c = *owners_[slot].controller;
    const float* floats = owners_[slot].floats.empty() ? nullptr : owners_[slot].floats.data();
    advanceLayer(c, c.layers[0], r.base, r.parameters, floats, scaledDelta, events_);
    for (std::size_t l = 1; l < c.layers.size(); ++l)
        advanceLayer(c, c.layers[l], owners_[slot].layers[l - 1], r.parameters, floats, scaledDelta,
                     events_);
    if (!events_.empty()) fireEvents(slot);
}

void AnimationModule::afterFrameTicks(float scaledDelta) {
    updating_ = true;
    // Animators created by an animation event join from the next frame.
    std::size_t count = runs_.size();
    if (scaledDelta > 0) {
        // An event may add animators and move the array: `runs` is taken again after each.
        for (AnimatorRun *r = runs_.data(), *end = r + count; r != end; ++r) {
            if (r->steps && !stepDirect(r->steps, r->base, r->parameters, scaledDelta)) {
                std::size_t i = static_cast<std::size_t>(r - runs_.data());
                advanceAll(i, scaledDelta);
                r = runs_.data() + i;
                end = runs_.data() + count;
            }
        }
    } else {
        for (std::size_t i = 0; i < count; ++i)
            if (runs_[i].steps) advanceAll(i, scaledDelta);
    }
    updating_ = false;
    if (released_ > 0) compact();
    // After the events, so a part an event destroyed is not touched; in frozen time too, so a
    // state entered by play() shows its first pose.
    if (posedCount_ == 0) return;
    for (std::size_t i = nextPosed(0); i < runs_.size(); i = nextPosed(i + 1)) pose(i);
}

std::size_t AnimationModule::nextPosed(std::size_t from) const {
    while (from < runs_.size() && !(runs_[from].steps && posed_[from])) ++from;
    return from;
}

void AnimationModule::bindParts(std::size_t slot) {
    Owner& owner = owners_[slot];
    const AnimatorController& c = *owner.controller;
    Object& self = owner.animator->object();
    std::string missing;
    int missingCount = 0;
    for (const std::string& path : c.parts) {
        Part part;
        if (Object* o = self.find(path)) {
            part.transform = World::transformOf(*o);
            part.generation = engine_.world().transforms().generation(part.transform);
            part.rest = useRest({o->localPosition(), o->localRotation(), o->localScale()});
        } else if (++missingCount <= 3) {
            missing += (missingCount > 1 ? ", '" : "'") + path + "'";
        }
        owner.parts.push_back(part);
    }
    // One line for the animator, however many parts its model lacks.
    if (missingCount > 3) missing += " and " + std::to_string(missingCount - 3) + " more";
    if (missingCount > 0)
        engine_.log().write(Log::Level::Warning, "Animator on object '" + self.name +
                                                     "': no child " + missing +
                                                     " for the clips of " + c.path);
}

namespace {
// Bit for bit: a -0 is not a 0 here, and a NaN is the same NaN.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

AnimationModule::PoseKey AnimationModule::poseKey(std::size_t slot, std::size_t layer) const {
    const AnimatorLayerRun& run = layer == 0 ? runs_[slot].base : owners_[slot].layers[layer - 1];
    PoseKey key{run.current, run.next, run.time, 0, 0, 0};
    if (run.next >= 0)
        key.nextTime = run.nextTime, key.elapsed = run.elapsed, key.duration = run.duration;
    return key;
}

// True when every layer stands where it stood at the last pose and no part has been moved
// since: sampling anew would give every part what it holds.
bool AnimationModule::poseUnchanged(std::size_t slot) {
    Owner& owner = owners_[slot];
    const AnimatorController& c = *owner.controller;
    if (owner.posedAt == 0 || !sameBits(poseKey(slot, 0), owner.shownKey)) return false;
    for (std::size_t l = 1; l < c.layers.size(); ++l)
        if (!sameBits(poseKey(slot, l), owner.moreShownKeys[l - 1])) return false;
    const TransformStore& transforms = engine_.world().transforms();
    for (const Part& part : owner.parts)
        if (transforms.alive(part.transform, part.generation) &&
            transforms.ownStamp(part.transform) > owner.posedAt)
            return false;
    return true;
}

void AnimationModule::pose(std::size_t slot) {
    // A controller with clips has parts, found or not, once they are bound.
    if (owners_[slot].parts.empty()) bindParts(slot);
    if (poseUnchanged(slot)) return;
    Owner& owner = owners_[slot];
    const AnimatorController& c = *owner.controller;
    std::vector<Part>& parts = owner.parts;
    TransformStore& transforms = engine_.world().transforms();
    // Each layer's key is written below; the first layer's lies in the record's first line,
    // the only one a model with one layer is posed from.
    if (c.layers.size() > 1) owner.moreShownKeys.resize(c.layers.size() - 1);
    for (std::size_t l = 0; l < c.layers.size(); ++l) {
        const AnimLayer& layer = c.layers[l];
        const AnimatorLayerRun& run = l == 0 ? runs_[slot].base : owner.layers[l - 1];
        (l == 0 ? owner.shownKey : owner.moreShownKeys[l - 1]) = poseKey(slot, l);
        if (layer.parts.empty()) continue;
        poseLayer(layer, run, c.parts.size(), pose_, poseScratch_);
        for (int p : layer.parts) {
            const Part& part = parts[p];
            if (!transforms.alive(part.transform, part.generation)) continue;
            const PartPose& off = pose_[p];
            const PartPose& rest = rests_[part.rest];
            transforms.setLocal(part.transform,
                                {rest.position + off.position, rest.rotation * off.rotation,
                                 scale(rest.scale, off.scale)});
        }
    }
    owner.posedAt = transforms.latestStamp();
}

void installAnimation(Engine& engine) {
    engine.addModule(std::make_unique<AnimationModule>(engine));
    RS_REGISTER(engine.registry(), Animator);
}

}  // namespace rs::engine
