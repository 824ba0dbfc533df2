/*
 * Keeps one entry per timed routine and resumes each when its wait is over. A routine runs up to
 * its first wait as soon as it is started; each wait then records a wake kind and an earliest
 * frame in the promise, which the two passes of a frame check. Entries are removed only when no
 * routine is being resumed and no pass is running, as counted by passDepth_, because code inside a
 * routine may start or stop others.
 */
#include "engine/world/Routines.h"

#include <algorithm>

#include "engine/Engine.h"

namespace rs::engine {

using Wake = Routine::promise_type::Wake;

Routines::~Routines() {
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
}

void Routines::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    auto entry = std::make_unique<Entry>();
    entry->handle = h;
    entry->owner = &owner;
    entry->ownerRef = Ref<Component>(&owner);
    // The entry lives on the heap, so this reference holds even if the routine starts others and
    // the vector grows.
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    resume(e);
    if (passDepth_ == 0) collect();
}

void Routines::stopFor(const Component& owner) {
    for (auto& e : entries_) {
        if (e->owner != &owner || e->cancelled) continue;
        e->cancelled = true;
        // A running routine cannot free its own frame; it is only marked, and resume() destroys it
        // after control returns.
        if (!e->running && e->handle) {
            e->handle.destroy();
            e->handle = {};
        }
    }
    if (passDepth_ == 0) collect();
}

void Routines::resume(Entry& e) {
    if (e.cancelled || !e.handle) return;
    // Clears the old wait, so it cannot fire a second time; the next wait sets a new kind.
    e.handle.promise().wake = Wake::Now;
    e.running = true;
    ++passDepth_;
    e.handle.resume();
    --passDepth_;
    e.running = false;
    if (e.cancelled || e.handle.done()) {
        e.handle.destroy();
        e.handle = {};
        e.cancelled = true;
    }
}

void Routines::collect() {
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return !e->handle; });
}

bool Routines::due(const Entry& e, bool endOfFramePass) const {
    if (e.cancelled || !e.handle || e.running) return false;
    const auto& p = e.handle.promise();
    // Even a wait that is already over lasts until its earliest frame.
    if (clock_.frame < p.wakeFrame) return false;
    switch (p.wake) {
        case Wake::AtScaledTime:
            // The small tolerance keeps rounding in the summed time from delaying a wake by a
            // frame.
            return !endOfFramePass && clock_.gameTime + 1e-9 >= p.wakeTime;
        case Wake::NextFrame:
            return !endOfFramePass;
        case Wake::EndOfFrame:
            return endOfFramePass;
        case Wake::Now:
            return false;
    }
    return false;
}

void Routines::runPass(bool endOfFramePass) {
    inEndOfFramePass_ = endOfFramePass;
    ++passDepth_;
    // Routines started during the pass wait at least until the next frame, so iterating up to
    // the size at the start is enough; the vector may grow meanwhile, hence indices.
    std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (!due(e, endOfFramePass)) continue;
        if (!e.ownerRef) {  // owner gone without stopFor: drop silently
            e.handle.destroy();
            e.handle = {};
            continue;
        }
        resume(e);
    }
    --passDepth_;
    inEndOfFramePass_ = false;
    if (passDepth_ == 0) collect();
}

void Routines::resumeDue() {
    runPass(false);
}
void Routines::resumeEndOfFrame() {
    runPass(true);
}

// A wait of 0.5 made in frame 10 at game time 2.0 ends in the first pass from frame 11 on where
// the time has reached 2.5. Zero or less means the next frame.
void Routines::suspendFor(Routine::Handle h, float seconds) {
    auto& p = h.promise();
    p.wakeFrame = clock_.frame + 1;
    if (seconds <= 0) {
        p.wake = Wake::NextFrame;
    } else {
        p.wake = Wake::AtScaledTime;
        p.wakeTime = clock_.gameTime + seconds;
    }
}

void Routines::suspendNextFrame(Routine::Handle h) {
    h.promise().wake = Wake::NextFrame;
    h.promise().wakeFrame = clock_.frame + 1;
}

void Routines::suspendEndOfFrame(Routine::Handle h) {
    h.promise().wake = Wake::EndOfFrame;
    // Waiting in frame 7 before the end-of-frame pass wakes in 7; waiting during that pass wakes
    // in 8.
    h.promise().wakeFrame = inEndOfFramePass_ ? clock_.frame + 1 : clock_.frame;
}

}  // namespace rs::engine

namespace rs {

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    engine::Engine::current().routines().suspendFor(h, seconds);
}
void WaitNextFrame::await_suspend(Routine::Handle h) const noexcept {
    engine::Engine::current().routines().suspendNextFrame(h);
}
void WaitEndOfFrame::await_suspend(Routine::Handle h) const noexcept {
    engine::Engine::current().routines().suspendEndOfFrame(h);
}

}  // namespace rs
