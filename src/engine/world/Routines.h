#pragma once
// Runs timed routines. Each belongs to a component; the world ends them when that component is
// destroyed or its object leaves the active tree. A routine that ends its own owner (by
// deactivating its object, say) is only marked, and its frame is freed once it has suspended.
#include <memory>
#include <vector>

#include "core/object.h"
#include "core/routine.h"
#include "engine/Clock.h"

namespace rs::engine {

class Routines {
public:
    explicit Routines(const Clock& clock) : clock_(clock) {}
    ~Routines();

    void start(Component& owner, Routine routine);
    void stopFor(const Component& owner);

    // The frame's routine phase: resumes waits whose time has come and next-frame waits.
    void resumeDue();
    // After the GUI pass: resumes the end-of-frame waits of this frame.
    void resumeEndOfFrame();

    // Called by the awaitables of core/routine.h.
    void suspendFor(Routine::Handle h, float seconds);
    void suspendNextFrame(Routine::Handle h);
    void suspendEndOfFrame(Routine::Handle h);

    std::size_t count() const { return entries_.size(); }

private:
    struct Entry {
        Routine::Handle handle;
        const Component* owner = nullptr;
        Ref<Component> ownerRef;
        bool cancelled = false;
        bool running = false;
    };
    void resume(Entry& e);
    void collect();
    bool due(const Entry& e, bool endOfFramePass) const;
    void runPass(bool endOfFramePass);

    const Clock& clock_;
    std::vector<std::unique_ptr<Entry>> entries_;
    bool inEndOfFramePass_ = false;
    int passDepth_ = 0;
};

}  // namespace rs::engine
