// Timed routines: scaled waits, frame waits, end-of-frame waits, and their owners' lifetimes.
#include <gtest/gtest.h>

#include "core/scene.h"
#include "core/time.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

class Waiter : public Component {
public:
    // Notes carry frame numbers, so tests can check in which frame a routine resumed as well as
    // the order.
    std::vector<std::string> journal;
    bool flag = false;  // raised for one frame by flashFlag

    // Calling this only creates the routine; the body begins when startRoutine receives it. The
    // body uses this component's members after the wait, so it must not outlive the component.
    Routine waitThenNote(float seconds) {
        journal.push_back("begin");
        co_await waitSeconds(seconds);
        journal.push_back("after " + std::to_string(frameCount()));
    }
    Routine flashFlag() {
        flag = true;
        // Resumes after the GUI pass of the same frame, so that pass still sees the flag raised.
        co_await waitEndOfFrame();
        flag = false;
    }
    // Notes first and waits afterwards, so the first entry belongs to the frame in which the
    // routine starts.
    Routine everyFrame(int n) {
        for (int i = 0; i < n; ++i) {
            journal.push_back("frame " + std::to_string(frameCount()));
            co_await waitNextFrame();
        }
    }
    Routine deactivateOwnObjectThenWait() {
        // Ends this routine while it is still running; the code goes on to the next wait but is
        // never resumed from it.
        object().setActive(false);
        co_await waitSeconds(0.1f);
        journal.push_back("resumed after deactivation");
    }
};

// Sees, in its GUI pass, what the frame shows.
class FlagWatcher : public Component {
public:
    Ref<Waiter> waiter;
    int framesShown = 0;
    // Adds 1 for each GUI pass that finds the flag raised. The reference is tested first because a
    // test may destroy the waiter while this component lives on.
    void guiPass() override { framesShown += waiter && waiter->flag; }
};

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "A"}]})"));
        waiter = &findObject("A")->addComponent<Waiter>();
        watcher = &findObject("A")->addComponent<FlagWatcher>();
        watcher->waiter = waiter;
        // Runs one frame first, so that the tests start from a scene already in motion.
        t.frames(1);
    }
    test::TestEngine t;
    Waiter* waiter = nullptr;
    FlagWatcher* watcher = nullptr;
};

TEST_F(Routines, StartingOneRunsItAtOnceUpToItsFirstWait) {
    waiter->startRoutine(waiter->waitThenNote(0.5f));
    // No frame has run since the start, so this entry was written inside startRoutine itself.
    EXPECT_EQ(waiter->journal, (std::vector<std::string>{"begin"}));
}

TEST_F(Routines, AWaitResumesInTheFirstFrameItsScaledTimeHasPassed) {
    long long start = frameCount();
    waiter->startRoutine(waiter->waitThenNote(0.5f));
    // At 60 frames a second, 29 frames make about 0.483 s, just short of the wait; the 30th
    // completes 0.5 s.
    t.frames(29);
    EXPECT_EQ(waiter->journal.size(), 1u);
    t.frames(1);
    ASSERT_EQ(waiter->journal.size(), 2u);
    EXPECT_EQ(waiter->journal[1], "after " + std::to_string(start + 30));
}

TEST_F(Routines, ZeroOrNegativeWaitsResumeAtTheNextFrame) {
    for (float s : {0.0f, -1.0f}) {
        waiter->journal.clear();
        long long start = frameCount();
        waiter->startRoutine(waiter->waitThenNote(s));
        // A wait that is already over still yields once, so a loop of zero waits cannot hang a
        // frame.
        EXPECT_EQ(waiter->journal.size(), 1u) << "never in the same frame";
        t.frames(1);
        ASSERT_EQ(waiter->journal.size(), 2u);
        EXPECT_EQ(waiter->journal[1], "after " + std::to_string(start + 1));
    }
}

TEST_F(Routines, ScaledWaitsStandStillAtTimeScaleZero) {
    waiter->startRoutine(waiter->waitThenNote(0.5f));
    setTimeScale(0);
    // Ten times the wait passes in real terms but adds nothing to scaled time, so the whole 0.5 s
    // is still due afterwards.
    t.seconds(5);
    EXPECT_EQ(waiter->journal.size(), 1u);
    setTimeScale(1);
    t.seconds(0.5);
    EXPECT_EQ(waiter->journal.size(), 2u);
}

TEST_F(Routines, AnEndOfFrameWaitShowsItsStateInExactlyOneFrame) {
    waiter->startRoutine(waiter->flashFlag());
    // The flag went up before this frame began; its GUI pass counts it once, then the end of the
    // frame lowers it.
    t.frames(1);
    EXPECT_EQ(watcher->framesShown, 1);
    EXPECT_FALSE(waiter->flag);
    t.frames(3);
    EXPECT_EQ(watcher->framesShown, 1);
}

TEST_F(Routines, NextFrameWaitsResumeOncePerFrame) {
    long long start = frameCount();
    waiter->startRoutine(waiter->everyFrame(3));
    // Two frames more than the three notes need, to show that the routine stops by itself.
    t.frames(5);
    EXPECT_EQ(waiter->journal, (std::vector<std::string>{"frame " + std::to_string(start),
                                                         "frame " + std::to_string(start + 1),
                                                         "frame " + std::to_string(start + 2)}));
}

TEST_F(Routines, DeactivatingTheObjectEndsItsRoutinesEvenFromInsideOne) {
    waiter->startRoutine(waiter->waitThenNote(0.2f));
    waiter->startRoutine(waiter->deactivateOwnObjectThenWait());
    // Both routines are gone at once: the one that was waiting and the one that made the call.
    EXPECT_EQ(t.engine().routines().count(), 0u);
    // Reactivating must not revive them, even after a second, well past the 0.2 s and 0.1 s waits.
    waiter->object().setActive(true);
    t.seconds(1);
    EXPECT_EQ(waiter->journal, (std::vector<std::string>{"begin"}));
}

TEST_F(Routines, DisablingTheComponentLetsItsRoutinesRun) {
    waiter->startRoutine(waiter->waitThenNote(0.1f));
    // Unlike deactivating the object, this leaves the routine running, so the second note still
    // arrives.
    waiter->setEnabled(false);
    t.seconds(0.2);
    EXPECT_EQ(waiter->journal.size(), 2u);
}

TEST_F(Routines, DestroyingTheOwnerEndsItsRoutines) {
    waiter->startRoutine(waiter->waitThenNote(0.2f));
    // The waiter pointer must not be used from here on, so the test checks the engine's routine
    // count instead of the journal.
    destroyNow(*waiter);
    EXPECT_EQ(t.engine().routines().count(), 0u);
    // Runs past the 0.2 s wait, when a surviving routine would resume on a destroyed component.
    t.seconds(1);
}

TEST_F(Routines, AnInactiveObjectCannotStartOne) {
    waiter->object().setActive(false);
    waiter->startRoutine(waiter->waitThenNote(0.1f));
    // Even "begin" is missing, so the body was never entered.
    EXPECT_TRUE(waiter->journal.empty());
    EXPECT_TRUE(t.logged("a timed routine was not started: object 'A' is inactive"));
}

}  // namespace
}  // namespace rs
