/*
 * Loads animator controllers on demand and advances the live animators once per frame. A path is
 * read and parsed at most once, and its animators share the result by pointer. Enabled animators
 * sit in `live_`, each knowing its own slot. Removal leaves a null hole instead of shifting
 * entries, so animation events may disable animators during the walk; the holes are squeezed out
 * after it.
 */
#include "engine/Animation.h"

#include "engine/SceneLoader.h"

namespace rs::engine {

AnimationModule::AnimationModule(Engine& engine)
    : engine_(engine), files_(engine, engine.options().assetsDir / "animators") {}

// Failures are cached too: asking again for a bad path gives the same message without another
// read. The returned pointer stays good as the cache grows, since entries are not removed and own
// their data through a unique_ptr.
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

void AnimationModule::add(Animator& animator) {
    // An animator already listed keeps its slot, so it is not advanced twice in a frame.
    if (animator.updateSlot >= 0) return;
    animator.updateSlot = static_cast<int>(live_.size());
    live_.push_back(&animator);
}

void AnimationModule::remove(Animator& animator) {
    // Animator asks for removal on disabling and again on destruction; the second request ends
    // here.
    if (animator.updateSlot < 0) return;
    live_[animator.updateSlot] = nullptr;
    animator.updateSlot = -1;
    ++holes_;
}

// Keeps the order: [A, null, C] becomes [A, C] and C's slot goes from 2 to 1. It must not run
// during the walk, whose index would then point at the wrong entries.
void AnimationModule::compact() {
    std::size_t out = 0;
    for (Animator* a : live_)
        if (a) {
            a->updateSlot = static_cast<int>(out);
            live_[out++] = a;
        }
    live_.resize(out);
    holes_ = 0;
}

void AnimationModule::afterFrameTicks(float scaledDelta) {
    // Animators enabled by an animation event join from the next frame.
    std::size_t count = live_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Animator* a = live_[i];
        if (!a) continue;
        advanceAnimator(*a->data(), a->layers(), a->parameters(), scaledDelta, events_);
        if (events_.empty()) continue;
        // An event may disable or destroy this animator or others; the list only loses
        // entries to holes, so the walk stays valid.
        Ref<Animator> self(a);
        for (const std::string* op : events_) {
            // An earlier event of this batch may have destroyed the animator; its remaining events
            // are then dropped.
            if (!self) break;
            if (a->object().callOperation(*op) == 0)
                engine_.log().write(Log::Level::Warning, "animation event '" + *op +
                                                             "' on object '" + a->object().name +
                                                             "': no component has that operation");
        }
        // Reached after a break as well, so the next animator does not inherit these events.
        events_.clear();
    }
    if (holes_ > 0) compact();
}

// Animator looks this module up when it is created and gets no controller without it, so both are
// installed together.
void installAnimation(Engine& engine) {
    engine.addModule(std::make_unique<AnimationModule>(engine));
    engine.registry().add<Animator>("Animator");
}

}  // namespace rs::engine
