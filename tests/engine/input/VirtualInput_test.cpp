/*
 * Checks how VirtualInput turns changes fed between frames into the state that is read during a
 * frame. Setters only stage a change and beginFrame() publishes it, so the cases feed first, begin
 * a frame and then read. A Channel record wraps one setter and its three readers in plain function
 * pointers, which lets one table of frames run against buttons, keys and the pointer. A second
 * table pairs the same setters with the game's readers, which a hold silences while the plain
 * readers carry on. Single cases cover axes, pointer position and movement, and the UI test.
 */
#include "engine/input/VirtualInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rs::engine {
namespace {

// Buttons, keys and the pointer share their edge rules; each case runs against all three.
struct Channel {
    // Becomes part of the gtest name and is also the key that pairs a game channel with its
    // published one, so both tables must spell it alike.
    const char* name;
    // Plain function pointers, so the lambdas in the tables can't capture; whatever they need has
    // to come in through the arguments.
    void (*set)(VirtualInput&, bool down);
    bool (*held)(const VirtualInput&);
    bool (*pressed)(const VirtualInput&);
    bool (*released)(const VirtualInput&);
};

// Test names carry the case names; these keep gtest from printing the records' bytes too.
void PrintTo(const Channel& c, std::ostream* out) {
    *out << c.name;
}

// Reads the published state, which a hold leaves alone. Renaming an entry here without renaming
// its partner in kGameChannels makes the hold test stop at its null check.
const Channel kChannels[] = {
    {"button", [](VirtualInput& in, bool d) { in.setButton("Fire1", d); },
     [](const VirtualInput& in) { return in.button("Fire1"); },
     [](const VirtualInput& in) { return in.buttonPressed("Fire1"); },
     [](const VirtualInput& in) { return in.buttonReleased("Fire1"); }},
    {"key", [](VirtualInput& in, bool d) { in.setKey("Q", d); },
     [](const VirtualInput& in) { return in.key("Q"); },
     [](const VirtualInput& in) { return in.keyPressed("Q"); },
     [](const VirtualInput& in) { return in.keyReleased("Q"); }},
    {"pointer",
     [](VirtualInput& in, bool d) {
         // Down and up use the same point, so the switch is the only thing that changes.
         in.setPointer(d, {5, 5});
     },
     [](const VirtualInput& in) { return in.pointer(); },
     [](const VirtualInput& in) { return in.pointerPressed(); },
     [](const VirtualInput& in) { return in.pointerReleased(); }},
};

// One frame: what was fed since the previous frame, then what the game reads after it begins.
struct Frame {
    // Fed in this order. An empty list feeds nothing, so the frame shows either what was left over
    // from earlier frames or the unchanged state.
    std::vector<bool> fed;
    bool held, pressed, released;
};

struct EdgeCase {
    const char* name;
    std::vector<Frame> frames;
};

void PrintTo(const EdgeCase& c, std::ostream* out) {
    *out << c.name;
}

// A frame publishes at most one change of a switch and the rest wait their turn. Four changes fed
// before frame 0 (down, up, down, up) read as pressed in frame 0, released in 1, pressed in 2,
// released in 3 and quiet in 4. Feeding the state a switch is already in adds no change, so down
// twice is one press.
const EdgeCase kEdgeCases[] = {
    {"HeldAcrossFramesIsPressedOnceAndReleasedOnce",
     {{{true}, true, true, false},
      {{}, true, false, false},
      {{}, true, false, false},
      {{false}, false, false, true},
      {{}, false, false, false}}},
    {"PressAndReleaseBetweenTwoFramesAreBothSeen",
     {{{true, false}, true, true, false}, {{}, false, false, true}, {{}, false, false, false}}},
    {"ReleaseAndPressBetweenTwoFramesAreBothSeen",
     {{{true}, true, true, false},
      {{false, true}, false, false, true},
      {{}, true, true, false},
      {{}, true, false, false}}},
    {"TwoTapsBetweenTwoFramesPlayOutOneChangePerFrame",
     {{{true, false, true, false}, true, true, false},
      {{}, false, false, true},
      {{}, true, true, false},
      {{}, false, false, true},
      {{}, false, false, false}}},
    {"RepeatedDownIsNotANewPress",
     {{{true, true}, true, true, false},
      {{true}, true, false, false},
      {{false, false}, false, false, true}}},
    {"ReleaseWithoutPressIsNothing", {{{false}, false, false, false}}},
};

// The tuple is the type testing::Combine yields: three channels times six edge cases make 18
// tests.
class VirtualInputEdges : public testing::TestWithParam<std::tuple<Channel, EdgeCase>> {};

TEST_P(VirtualInputEdges, FollowTheFedChangesFrameByFrame) {
    const auto& [channel, edgeCase] = GetParam();
    VirtualInput input;
    // One VirtualInput lives through all frames of a case, so changes still waiting after one
    // frame surface in the next.
    for (std::size_t i = 0; i < edgeCase.frames.size(); ++i) {
        const Frame& frame = edgeCase.frames[i];
        // Everything is fed before the frame begins; a change fed after beginFrame() would show
        // one frame later than the table says.
        for (bool down : frame.fed) channel.set(input, down);
        input.beginFrame();
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(channel.held(input), frame.held);
        EXPECT_EQ(channel.pressed(input), frame.pressed);
        EXPECT_EQ(channel.released(input), frame.released);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryChannel, VirtualInputEdges,
                         testing::Combine(testing::ValuesIn(kChannels),
                                          testing::ValuesIn(kEdgeCases)),
                         [](const auto& info) {
                             // Joins both names, as in button_RepeatedDownIsNotANewPress. gtest
                             // accepts only letters, digits and underscores here and needs each
                             // name to be unique.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST(VirtualInput, ShowsAChangeOnlyOnceTheNextFrameBegins) {
    VirtualInput input;
    // Starts a frame with nothing fed, so the changes below arrive while a frame is already under
    // way.
    input.beginFrame();
    input.setButton("Fire1", true);
    input.setAxis("Horizontal", 1);
    input.setPointer(true, {3, 4});
    // Still the frame that began before the feeding: each reader gives its resting value, and the
    // pointer sits at the origin.
    EXPECT_FALSE(input.button("Fire1"));
    EXPECT_EQ(input.axis("Horizontal"), 0);
    EXPECT_FALSE(input.pointer());
    EXPECT_EQ(input.pointerPosition(), (Vec2{0, 0}));

    input.beginFrame();
    EXPECT_TRUE(input.buttonPressed("Fire1"));
    EXPECT_EQ(input.axis("Horizontal"), 1);
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_EQ(input.pointerPosition(), (Vec2{3, 4}));
}

// Each name is fed to one kind and then read through both, so a store shared by buttons and keys
// would fail the first two checks.
TEST(VirtualInput, KeepsButtonsAndKeysOfTheSameNameApart) {
    VirtualInput input;
    input.setButton("Jump", true);
    input.setKey("Space", true);
    input.beginFrame();
    EXPECT_FALSE(input.key("Jump"));
    EXPECT_FALSE(input.button("Space"));
    EXPECT_TRUE(input.button("Jump"));
    EXPECT_TRUE(input.key("Space"));
}

TEST(VirtualInput, TreatsUnknownAndDifferentlyCasedNamesAsNeverPressed) {
    VirtualInput input;
    input.setButton("Fire1", true);
    input.setKey("Q", true);
    input.setAxis("Horizontal", 0.5f);
    input.beginFrame();
    // Near misses of Fire1: other case, a missing last character and a trailing space. Names match
    // exactly, without trimming or prefix search, and an unknown one reads as up instead of
    // failing.
    for (const char* name : {"fire1", "FIRE1", "Fire", "Fire1 ", "Nothing", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(input.button(name));
        EXPECT_FALSE(input.buttonPressed(name));
        EXPECT_FALSE(input.buttonReleased(name));
    }
    EXPECT_FALSE(input.keyPressed("q"));
    EXPECT_EQ(input.axis("horizontal"), 0);
    EXPECT_EQ(input.axis("Vertical"), 0);
}

// Ordinary axes are limited to -1..1, so 2.5 reads 1 and -3 reads -1, while the named look axes
// pass 12 and -40 through whole. The look names match exactly too: "mouse x" and "Mouse X " count
// as ordinary axes and are clamped.
TEST(VirtualInput, ClampsAxesExceptTheLookAxesItIsGiven) {
    struct Case {
        const char* name;
        float fed, read;
    } cases[] = {
        {"Horizontal", 2.5f, 1}, {"Horizontal", -3, -1}, {"Vertical", 0.25f, 0.25f},
        {"Mouse X", 12, 12},     {"Mouse Y", -40, -40},  {"mouse x", 5, 1},
        {"Mouse X ", -5, -1},    {"Turn", 3, 1},
    };
    for (const Case& c : cases) {
        // A new input for each row, so no value fed by an earlier row can be read by a later one.
        VirtualInput input;
        input.setLookAxes({"Mouse X", "Mouse Y"});
        input.setAxis(c.name, c.fed);
        input.beginFrame();
        EXPECT_EQ(input.axis(c.name), c.read) << c.name << " fed " << c.fed;
    }
}

TEST(VirtualInput, HoldsAnAxisValueUntilItIsClearedOrChanged) {
    VirtualInput input;
    input.setAxis("Horizontal", -0.5f);
    input.beginFrame();
    // A second frame with nothing fed: an axis is a level that stays, not an event that lapses
    // after one frame.
    input.beginFrame();
    EXPECT_EQ(input.axis("Horizontal"), -0.5f);
    input.setAxis("Horizontal", 0.75f);
    input.beginFrame();
    EXPECT_EQ(input.axis("Horizontal"), 0.75f);
    input.clearAxis("Horizontal");
    // Clearing an axis that was never fed must do no harm to the others.
    input.clearAxis("Never fed");
    input.beginFrame();
    EXPECT_EQ(input.axis("Horizontal"), 0);
}

TEST(VirtualInput, ReportsPointerMovementOnlyWhileHeld) {
    VirtualInput input;
    // The position moves from the origin to (50, 50), but with the pointer up that yields no
    // delta.
    input.movePointer({50, 50});
    input.beginFrame();
    EXPECT_EQ(input.pointerDelta(), (Vec2{0, 0})) << "a hovering mouse drags nothing";

    input.setPointer(true, {10, 10});
    input.beginFrame();
    EXPECT_EQ(input.pointerDelta(), (Vec2{0, 0})) << "touching down elsewhere is not movement";

    // Two moves in one gap: (2, 0) and then (3, 2) from the touch point (10, 10) give (5, 2). The
    // delta is a sum, while the position is simply the last point.
    input.movePointer({12, 10});
    input.movePointer({15, 12});
    input.beginFrame();
    EXPECT_EQ(input.pointerDelta(), (Vec2{5, 2})) << "moves within a frame add up";
    EXPECT_EQ(input.pointerPosition(), (Vec2{15, 12}));

    input.beginFrame();
    EXPECT_EQ(input.pointerDelta(), (Vec2{0, 0})) << "a still pointer has no delta";

    // Released where it already was, so the later move to (90, 90) is pure hovering: the position
    // follows and the delta stays zero.
    input.setPointer(false, {15, 12});
    input.beginFrame();
    input.movePointer({90, 90});
    input.beginFrame();
    EXPECT_EQ(input.pointerDelta(), (Vec2{0, 0}));
    EXPECT_EQ(input.pointerPosition(), (Vec2{90, 90}));
}

// Whatever way the moves are split over frames, the deltas must sum to end minus start: (320, 90)
// - (100, 100) = (220, -10). The move made before the press is published counts, and so does the
// last (20, -10) that arrives with the release.
TEST(VirtualInput, AddsUpAWholeDragToItsEndMinusItsStart) {
    VirtualInput input;
    Vec2 total;
    input.setPointer(true, {100, 100});
    input.movePointer({110, 104});
    input.beginFrame();
    total = total + input.pointerDelta();
    for (float x : {150.0f, 220.0f, 300.0f}) {
        input.movePointer({x, 100});
        input.beginFrame();
        total = total + input.pointerDelta();
    }
    input.setPointer(false, {320, 90});
    input.beginFrame();
    total = total + input.pointerDelta();
    EXPECT_EQ(total, (Vec2{220, -10}));
}

// Each switch change carries its own point. Both are fed in one gap, so the press shows at (10,
// 20) in the first frame and the release at (40, 20) in the second; publishing only the latest
// point would put the press in the wrong place.
TEST(VirtualInput, ShowsAQuickTapWhereItWentDown) {
    VirtualInput input;
    input.setPointer(true, {10, 20});
    input.setPointer(false, {40, 20});
    input.beginFrame();
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_EQ(input.pointerPosition(), (Vec2{10, 20}));
    input.beginFrame();
    EXPECT_TRUE(input.pointerReleased());
    EXPECT_EQ(input.pointerPosition(), (Vec2{40, 20}));
}

TEST(VirtualInput, AsksTheUiTestAboutThePublishedPointerPosition) {
    VirtualInput input;
    input.setPointer(true, {10, 10});
    input.beginFrame();
    EXPECT_FALSE(input.pointerOverUi()) << "without a UI test nothing is UI";

    // Filled by reference from the callback, so it has to stay alive as long as the input may ask.
    std::vector<Vec2> asked;
    input.setOverUiTest([&](Vec2 p) {
        asked.push_back(p);
        return p.x < 50;
    });
    EXPECT_TRUE(input.pointerOverUi());
    input.movePointer({80, 10});
    EXPECT_TRUE(input.pointerOverUi()) << "the move is not published yet";
    input.beginFrame();
    EXPECT_FALSE(input.pointerOverUi());
    // One entry per question asked after the test was set, so answers aren't cached within a
    // frame. The second entry still holds the old point because the move had not been published.
    EXPECT_EQ(asked, (std::vector<Vec2>{{10, 10}, {10, 10}, {80, 10}}));
}

// The game's readers of the same channels, through a panel's hold.
const Channel kGameChannels[] = {
    {"button", [](VirtualInput& in, bool d) { in.setButton("Fire1", d); },
     [](const VirtualInput& in) { return in.gameButton("Fire1"); },
     [](const VirtualInput& in) { return in.gameButtonPressed("Fire1"); },
     [](const VirtualInput& in) { return in.gameButtonReleased("Fire1"); }},
    {"key", [](VirtualInput& in, bool d) { in.setKey("Q", d); },
     [](const VirtualInput& in) { return in.gameKey("Q"); },
     [](const VirtualInput& in) { return in.gameKeyPressed("Q"); },
     [](const VirtualInput& in) { return in.gameKeyReleased("Q"); }},
    {"pointer",
     [](VirtualInput& in, bool d) {
         in.setPointer(d, {5, 5});
     },
     [](const VirtualInput& in) { return in.gamePointer(); },
     [](const VirtualInput& in) { return in.gamePointerPressed(); },
     [](const VirtualInput& in) { return in.gamePointerReleased(); }},
};

class VirtualInputHold : public testing::TestWithParam<Channel> {};

// What went down under the hold, or was down when it began, stays up for the game after it,
// release included, until a fresh press; the published state underneath is untouched.
TEST_P(VirtualInputHold, HidesEverySwitchFromTheGameUntilItIsLetGoAndPressedAfresh) {
    const Channel& game = GetParam();
    const Channel* published = nullptr;
    // Compares the text, not the pointers, to find the published readers of the same switch.
    for (const Channel& c : kChannels)
        if (std::string(c.name) == game.name) published = &c;
    ASSERT_NE(published, nullptr);
    const Channel& seen = *published;
    // One continuous run: each row starts from the switch and hold state the row before it left,
    // so rows can't be reordered alone. In the first four, a switch goes down, is hidden by the
    // hold, stays hidden after it and is let go without the game seeing a release.
    struct Step {
        const char* what;
        int feed;                      // 1 down, 0 up, -1 nothing
        int hold;                      // 1 on, 0 off, -1 unchanged
        bool held, pressed, released;  // as the game reads them
    } steps[] = {
        {"down before the hold", 1, -1, true, true, false},
        {"the hold begins", -1, 1, false, false, false},
        {"the hold ends, still down", -1, 0, false, false, false},
        {"let go", 0, -1, false, false, false},
        {"pressed afresh", 1, -1, true, true, false},
        {"let go again", 0, -1, false, false, true},
        {"pressed under the hold", 1, 1, false, false, false},
        {"the hold ends, still down again", -1, 0, false, false, false},
        {"let go once more", 0, -1, false, false, false},
        {"pressed after it", 1, -1, true, true, false},
    };
    VirtualInput input;
    // The last state fed, which the published reader must match in every step, held or not.
    bool down = false;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Stores the new state in down and feeds it in one expression; -1 skips both.
        if (s.feed >= 0) game.set(input, down = s.feed == 1);
        // Set before beginFrame(), so the hold already applies to the frame read below, even when
        // the press was fed in the same step.
        if (s.hold >= 0) input.holdForGame(s.hold == 1);
        input.beginFrame();
        EXPECT_EQ(game.held(input), s.held);
        EXPECT_EQ(game.pressed(input), s.pressed);
        EXPECT_EQ(game.released(input), s.released);
        EXPECT_EQ(seen.held(input), down)
            << "the UI and the thumb controls read the published state";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryChannel, VirtualInputHold, testing::ValuesIn(kGameChannels),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VirtualInput, AnAxisPushedUnderTheHoldReadsZeroForTheGameUntilItRests) {
    VirtualInput input;
    input.setAxis("Vertical", 1);
    input.setPointer(true, {0, 0});
    input.beginFrame();
    // Moved with the pointer down, so there is a real delta of (30, 0) for the hold to hide from
    // the game.
    input.movePointer({30, 0});
    input.holdForGame(true);
    input.beginFrame();
    EXPECT_EQ(input.gameAxis("Vertical"), 0);
    EXPECT_EQ(input.axis("Vertical"), 1);
    EXPECT_EQ(input.gamePointerDelta(), (Vec2{}));
    EXPECT_EQ(input.pointerDelta(), (Vec2{30, 0}));
    input.holdForGame(false);
    input.beginFrame();
    EXPECT_EQ(input.gameAxis("Vertical"), 0) << "still pushed since the hold";
    // The zero gets a frame of its own before the new push. That published rest is what frees the
    // axis for the game again.
    input.setAxis("Vertical", 0);
    input.beginFrame();
    input.setAxis("Vertical", 0.5f);
    input.beginFrame();
    EXPECT_EQ(input.gameAxis("Vertical"), 0.5f) << "pushed afresh after resting";
}

}  // namespace
}  // namespace rs::engine
