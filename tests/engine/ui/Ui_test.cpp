// The UI model in a real engine: layout by anchors, images, labels, buttons pressed by the
// pointer and by input scripts, sliders tapped and dragged, the pointer-over-UI test and the
// GUI pass.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/scene.h"
#include "core/ui.h"
#include "engine/input/InputScript.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/Ui.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// Counts the clicks that reach it through a scene-data listener.
class Counter : public Component {
public:
    int starts = 0;
    // The operation is registered under the text that onClick entries in kMenu use, so renaming it
    // here breaks the link between the buttons and StartGame.
    static void fields(FieldList<Counter>& f) { f.operation("StartGame", &Counter::StartGame); }
    void StartGame() { ++starts; }
};

// A 200 x 100 button centred on a 1280 x 720 screen, a locked one at the bottom left, a
// health bar and a full-screen tint that lets the pointer through.
constexpr const char* kMenu = R"({"objects": [
  {"id": "menu", "name": "Menu", "components": [{"type": "Counter"}]},
  {"name": "Canvas", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
    "size": [0, 0]}], "children": [
    {"name": "StartButton", "components": [
      {"type": "UiRect", "size": [200, 100]},
      {"type": "Button", "onClick": [{"target": "menu", "operation": "StartGame"}]}]},
    {"name": "Locked", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "position": [10, 10], "size": [50, 50]},
      {"type": "Button", "interactable": false,
       "onClick": [{"target": "menu", "operation": "StartGame"}]}]},
    {"name": "HealthBar", "components": [
      {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0.5, 1], "pivot": [0, 1],
       "size": [0, 20]},
      {"type": "Image", "fillAmount": 1.5, "fillMethod": "Horizontal"}]},
    {"name": "Tint", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
      {"type": "Image", "color": [1, 0, 0, 0.3], "blocksPointer": false}]},
    {"name": "Score", "components": [
      {"type": "Label", "text": "<b>Score</b> <color=red>12</color>", "richText": true}]}]}]})";

// Loads kMenu into a fresh engine for each test. The tests steer it through the pointer and read
// the outcome from the Counter on the Menu object, which both buttons name as their target.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration has to come before the load, because kMenu names the type Counter and the
        // loader refuses a component type it does not know.
        t.engine().registry().add<Counter>("Counter");
        ASSERT_TRUE(t.loadSceneText("Menu", kMenu));
        counter = findObject("Menu")->component<Counter>();
    }
    // Sets the pointer state and runs one frame so that the UI acts on it. A click therefore takes
    // two calls, one with down true and one with down false.
    void pointer(bool down, Vec2 at) {
        t.engine().input().setPointer(down, at);
        t.frames(1);
    }
    test::TestEngine t;
    // Points into the loaded scene and is not owned here. It stays null until SetUp has loaded the
    // menu.
    Counter* counter = nullptr;
};

// Rectangles are x, y, width, height with y growing upwards. StartButton gives no anchors and
// lands in the centre: (1280 - 200) / 2 = 540 and (720 - 100) / 2 = 310. HealthBar spans anchors 0
// to 0.5, so it is 640 wide, and its pivot at the top puts its lower edge at 720 - 20 = 700.
TEST_F(UiTest, RectanglesFollowTheirAnchorsInsideTheParent) {
    struct Case {
        const char* object;
        Rect rect;
    } cases[] = {{"Canvas", {0, 0, 1280, 720}},
                 {"StartButton", {540, 310, 200, 100}},
                 {"Locked", {10, 10, 50, 50}},
                 {"HealthBar", {0, 700, 640, 20}}};
    for (auto c : cases)
        EXPECT_EQ(findObject(c.object)->component<UiRect>()->screenRect(), c.rect) << c.object;
}

TEST_F(UiTest, ImageFillAmountIsKeptWithinZeroAndOne) {
    Image* bar = findObject("HealthBar")->component<Image>();
    // kMenu asks for 1.5, so the value 1 here shows that loading goes through the same limit as
    // setFillAmount.
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1) << "scene data is clamped too";
    struct Case {
        float set, expected;
    } cases[] = {{0.25f, 0.25f}, {-0.5f, 0}, {2, 1}, {0, 0}, {1, 1}};
    for (auto c : cases) {
        bar->setFillAmount(c.set);
        EXPECT_FLOAT_EQ(bar->fillAmount(), c.expected) << c.set;
    }
    // A health bar is typically lowered by subtracting from its own value: 0.3 - 0.5 gives -0.2,
    // which has to read back as 0 and not as a negative fill.
    bar->setFillAmount(0.3f);
    bar->setFillAmount(bar->fillAmount() - 0.5f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0);
}

// StartButton covers x 540 to 740 and y 310 to 410. A click needs both the press and the release
// inside it, but not at the same point: (640, 360) and (700, 380) both lie inside, while (100,
// 600) does not.
TEST_F(UiTest, PressAndReleaseInsideAButtonClicksIt) {
    pointer(true, {640, 360});
    EXPECT_EQ(counter->starts, 0) << "a press alone does not click";
    pointer(false, {700, 380});
    EXPECT_EQ(counter->starts, 1);

    pointer(true, {640, 360});
    pointer(false, {100, 600});
    EXPECT_EQ(counter->starts, 1) << "released outside: no click";
    // The mirror of the case above: the release lands on the button, but the press did not, so the
    // count stays at 1.
    pointer(true, {100, 600});
    pointer(false, {640, 360});
    EXPECT_EQ(counter->starts, 1) << "pressed outside: no click";
}

// Tries all three ways to click: the direct call, the pointer at (20, 20) inside the 50 x 50
// square, and the click by name. None of them may reach the counter while interactable is false.
TEST_F(UiTest, NonInteractableButtonIgnoresClicks) {
    Button* locked = findObject("Locked")->component<Button>();
    EXPECT_FALSE(locked->click());
    pointer(true, {20, 20});
    pointer(false, {20, 20});
    // The result of clickButton tells whether a button of that name was found, not whether it was
    // clicked. The counter checked next is what shows that nothing happened.
    EXPECT_TRUE(t.engine().clickButton("Locked")) << "the button exists";
    EXPECT_EQ(counter->starts, 0);
    // The flag is read at the time of the click, so the same button works at once, without a
    // reload.
    locked->interactable = true;
    EXPECT_TRUE(locked->click());
    EXPECT_EQ(counter->starts, 1);
}

TEST_F(UiTest, InputScriptClickGoesThroughTheButton) {
    int codeClicks = 0;
    // A second listener beside the one from scene data; one scripted click has to reach both, each
    // exactly once.
    findObject("StartButton")->component<Button>()->addListener([&] { ++codeClicks; });
    std::string error;
    auto script = engine::InputScript::parse(
        R"({"events": [{"at": 0.1, "click": "StartButton"}, {"at": 0.2, "click": "Nothing"}]})",
        "script.json", error);
    // Parsing yields an empty result on failure, so this check must stop the test before the
    // script is dereferenced and moved into the engine.
    ASSERT_TRUE(script) << error;
    t.engine().setInputScript(std::make_unique<engine::InputScript>(std::move(*script)));
    // Half a second of frames passes both events, at 0.1 and at 0.2. The second names a button
    // that does not exist, which must give a log line and leave the run going.
    t.seconds(0.5);
    EXPECT_EQ(counter->starts, 1);
    EXPECT_EQ(codeClicks, 1);
    EXPECT_TRUE(t.logged("input script: no button named \"Nothing\""));

    findObject("StartButton")->setActive(false);
    EXPECT_FALSE(t.engine().clickButton("StartButton")) << "inactive buttons are not found";
}

// The first three points lie on StartButton, Locked and HealthBar. A locked button still counts as
// UI, and so does a plain image. At (1000, 200) there are only the Canvas, which draws nothing,
// and the Tint with blocksPointer false, so the pointer is over the game.
TEST_F(UiTest, PointerIsOverUiOnlyAboveActiveBlockingElements) {
    struct Case {
        Vec2 at;
        bool over;
    } cases[] = {{{640, 360}, true}, {{20, 20}, true}, {{100, 710}, true}, {{1000, 200}, false}};
    for (auto c : cases) {
        pointer(false, c.at);
        EXPECT_EQ(input::pointerOverUi(), c.over) << c.at.x << "," << c.at.y;
    }
    // With the button hidden, the same point has only the Canvas and the Tint left, neither of
    // which holds the pointer.
    findObject("StartButton")->setActive(false);
    pointer(false, {640, 360});
    EXPECT_FALSE(input::pointerOverUi());
}

TEST_F(UiTest, RichTextLabelsGiveTheirPlainText) {
    Label* score = findObject("Score")->component<Label>();
    EXPECT_EQ(score->plainText(), "Score 12");
    // Without rich text the tags are ordinary characters, so the plain text is the raw text, tags
    // included.
    score->richText = false;
    EXPECT_EQ(score->plainText(), score->text);
}

// A slider 440 x 40 at (100, 100) from 0 to 100 in steps of 10: its knob's centre runs from
// x 120 to x 520, 4 pixels a unit.
constexpr const char* kSliderScene = R"({"objects": [
  {"name": "Volume", "components": [
    {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
     "position": [100, 100], "size": [440, 40]},
    {"type": "Slider", "minValue": 0, "maxValue": 100, "step": 10, "value": 30}]}]})";

// Holds one slider that starts at 30 and a record of each value its listener is told, so tests can
// check both the value and the notifications.
class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.loadSceneText("Settings", kSliderScene));
        slider = findObject("Volume")->component<Slider>();
        slider->addListener([this](float v) { heard.push_back(v); });
    }
    void pointer(bool down, Vec2 at) {
        t.engine().input().setPointer(down, at);
        t.frames(1);
    }
    // A full tap takes two frames, a press and a release at the same point.
    void tap(Vec2 at) {
        pointer(true, at);
        pointer(false, at);
    }
    test::TestEngine t;
    Slider* slider = nullptr;
    std::vector<float> heard;
};

// The value is (x - 120) / 4, rounded to the nearest step and kept within the range. At x 335 it
// is 53.75, which gives 50; at 341 it is 55.25, which gives 60. At 105 it is -3.75, which gives 0,
// and at 535 it is 103.75, which gives 100.
TEST_F(SliderTest, ATapAnywhereOnTheBarPutsTheKnobThereOnAStep) {
    struct Case {
        const char* name;
        float x;
        float value;
    } cases[] = {
        {"the middle", 320, 50},
        {"between two steps, nearer the lower", 335, 50},
        {"between two steps, nearer the upper", 341, 60},
        {"left of the knob's travel, still on the bar", 105, 0},
        {"right of the knob's travel, still on the bar", 535, 100},
        {"the start of the travel", 120, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from 30, which no case expects, so a tap that did nothing cannot pass
        // on a value left by the case before.
        slider->setValue(30);
        tap({c.x, 120});
        EXPECT_FLOAT_EQ(slider->value(), c.value);
    }
}

// Once the press has landed on the bar, only x matters and y may leave it. At (460, 300) the value
// is 85, halfway between two steps, and goes up to 90. At 900 and at 0 the value stops at the ends
// of the range.
TEST_F(SliderTest, TheKnobFollowsTheHeldPointerPastTheBarUntilTheRelease) {
    pointer(true, {240, 120});  // on the knob at 30
    EXPECT_FLOAT_EQ(slider->value(), 30);
    struct Step {
        Vec2 at;
        float value;
    } steps[] = {{{400, 120}, 70}, {{460, 300}, 90}, {{900, 20}, 100}, {{0, 120}, 0}};
    for (const Step& s : steps) {
        pointer(true, s.at);
        EXPECT_FLOAT_EQ(slider->value(), s.value) << s.at.x << "," << s.at.y;
    }
    pointer(false, {280, 120});
    EXPECT_FLOAT_EQ(slider->value(), 40) << "the release is where the drag ends";
    // A pointer that moves with nothing pressed has to leave the value alone; x 480 would
    // otherwise mean 90.
    pointer(false, {480, 120});
    // The bar ends at x 540, so this press misses it. Sliding onto the bar while held must not
    // start a drag.
    pointer(true, {600, 120});  // a press beside the bar
    pointer(true, {480, 120});
    pointer(false, {480, 120});
    EXPECT_FLOAT_EQ(slider->value(), 40) << "a press that began off the bar moves nothing";
    // The first press at 240 is missing from the list because it kept the value at 30: listeners
    // hear changes, not presses.
    EXPECT_EQ(heard, (std::vector<float>{70, 90, 100, 0, 40})) << "listeners hear each change once";
}

// A tap at x 520 would give 100, so a value still at 30 shows that it was ignored, first through
// the interactable flag and then through an inactive object.
TEST_F(SliderTest, AnInertOrHiddenSliderIgnoresThePointerAndSetValueKeepsToTheRange) {
    slider->interactable = false;
    tap({520, 120});
    EXPECT_FLOAT_EQ(slider->value(), 30);
    slider->interactable = true;
    slider->object().setActive(false);
    tap({520, 120});
    EXPECT_FLOAT_EQ(slider->value(), 30);
    EXPECT_TRUE(heard.empty());
    // setValue applies both the range and the steps: 44 becomes 40 and 96 becomes 100. A value
    // that is not a number falls to the minimum. This works on the hidden slider too.
    struct Case {
        float set, kept;
    } cases[] = {{-5, 0}, {250, 100}, {std::nanf(""), 0}, {44, 40}, {96, 100}};
    for (const Case& c : cases) {
        slider->setValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.kept) << c.set;
    }
    EXPECT_TRUE(heard.empty()) << "the game's own setting is not a change to hear";
}

// A panel over two buttons: its dimming covers the screen, its box the middle; the panel's
// own button carries a label, and a tint over it all lets the pointer through.
constexpr const char* kPanelScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
    "size": [0, 0]}], "children": [
    {"name": "Corner", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "position": [10, 10], "size": [100, 100]}, {"type": "Button"}]},
    {"name": "Middle", "components": [{"type": "UiRect", "size": [200, 100]}, {"type": "Button"}]},
    {"name": "Panel", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
      {"type": "Image", "color": [0, 0, 0, 0.6]}], "children": [
      {"name": "Box", "components": [{"type": "UiRect", "size": [400, 300]}, {"type": "Image"}]},
      {"name": "Ok", "components": [
        {"type": "UiRect", "position": [0, -100], "size": [200, 60]}, {"type": "Button"}],
       "children": [{"name": "OkLabel", "components": [
         {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
         {"type": "Label", "text": "OK"}]}]}]},
    {"name": "Tint", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
      {"type": "Image", "color": [1, 0, 0, 0.2], "blocksPointer": false}]}]}]})";

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.loadSceneText("Panel", kPanelScene));
        // The listener keeps a copy of the pointer in name. It points at a string literal, which
        // outlives the loop and the fixture.
        for (const char* name : {"Corner", "Middle", "Ok"})
            findObject(name)->component<Button>()->addListener(
                [this, name] { clicked.push_back(name); });
        panel = findObject("Panel");
    }
    void pointer(bool down, Vec2 at) {
        t.engine().input().setPointer(down, at);
        t.frames(1);
    }
    // Clears the record first, so the result holds only the clicks that this tap caused.
    std::vector<std::string> tap(Vec2 at) {
        clicked.clear();
        pointer(true, at);
        pointer(false, at);
        return clicked;
    }
    test::TestEngine t;
    Object* panel = nullptr;
    std::vector<std::string> clicked;
};

// Corner covers 10 to 110 both ways and Middle lies wholly within the Box, so with the panel shown
// their taps end at its images. Ok is centred at (640, 360 - 100) and its label covers it fully,
// yet the label passes the tap on to the button.
TEST_F(PanelTest, APanelTakesEveryTapThatLandsOnItAndItsOwnButtonsTakeTheirs) {
    using Clicks = std::vector<std::string>;
    struct Case {
        const char* name;
        Vec2 at;
        bool panelShown;
        Clicks clicks;
    } cases[] = {
        {"the dimming over a button", {60, 60}, true, {}},
        {"the box over a button", {640, 360}, true, {}},
        {"the label of the panel's button", {640, 260}, true, {"Ok"}},
        {"the dimming where nothing lies beneath", {1000, 600}, true, {}},
        {"the same button with the panel gone", {60, 60}, false, {"Corner"}},
        {"the middle button with the panel gone", {640, 360}, false, {"Middle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->setActive(c.panelShown);
        EXPECT_EQ(tap(c.at), c.clicks);
    }
}

TEST_F(PanelTest, ButtonsBeneathStayBeneathWhateverTheOrderTheyWereShownIn) {
    Object* corner = findObject("Corner");
    corner->setActive(false);
    corner->setActive(true);  // live after the panel, still drawn before it
    EXPECT_TRUE(tap({60, 60}).empty());

    // The press lands on Corner while the panel is hidden, and the panel appears before the
    // release. What lies on top has to be worked out again at the release.
    panel->setActive(false);
    pointer(true, {60, 60});
    panel->setActive(true);
    clicked.clear();
    pointer(false, {60, 60});
    EXPECT_TRUE(clicked.empty()) << "a panel shown between the press and the release takes it";
}

TEST_F(PanelTest, AClickByNameOnAButtonUnderThePanelIsTakenByThePanel) {
    // True only means that the button was found. Whether it was clicked shows in the record and in
    // the log line, which names the object that took the click.
    EXPECT_TRUE(t.engine().clickButton("Corner")) << "the button is there";
    EXPECT_TRUE(clicked.empty());
    EXPECT_TRUE(t.logged("UI: click on \"Corner\" taken by \"Panel\", which lies over it"));
    EXPECT_TRUE(t.engine().clickButton("Ok"));
    panel->setActive(false);
    EXPECT_TRUE(t.engine().clickButton("Corner"));
    // Nothing is cleared in this test, so the list also proves that the first click on Corner
    // never arrived.
    EXPECT_EQ(clicked, (std::vector<std::string>{"Ok", "Corner"}));
}

// Draws one texture per GUI pass.
class IconRow : public Component {
public:
    Texture icon;
    static void fields(FieldList<IconRow>& f) { f.field("icon", &IconRow::icon); }
    void guiPass() override { gui::drawTexture({10, 20, 64, 32}, icon); }
};

TEST(UiGui, GuiPassRecordsTextureDrawsForItsFrame) {
    test::TestEngine t;
    t.engine().registry().add<IconRow>("IconRow");
    // A 1 x 1 PNG.
    const unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
        0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
        0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99,
        0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // The file lies under resources with its extension, while the scene below names it relative to
    // that folder and without one.
    t.writeAsset("resources/Icons/Tommy_img.png",
                 std::string_view(reinterpret_cast<const char*>(png), sizeof png));
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Inventory", "components": [
        {"type": "IconRow", "icon": "Icons/Tommy_img"}]}]})"));
    auto* ui = t.engine().module<engine::UiModule>();
    // The component draws once in each frame. Three frames make sure the list is started afresh
    // every time instead of growing.
    t.frames(3);
    ASSERT_EQ(ui->guiCommands().size(), 1u) << "one frame's commands, not three";
    EXPECT_EQ(ui->guiCommands()[0].rect, (Rect{10, 20, 64, 32}));
    EXPECT_EQ(ui->guiCommands()[0].texture.data->width, 1);
    findObject("Inventory")->setActive(false);
    t.frames(1);
    EXPECT_TRUE(ui->guiCommands().empty());
}

// Where each texture of the GUI pass comes in the drawing: after the object that drew it.
std::vector<std::string> drawnAfter(const engine::UiModule& ui) {
    std::vector<std::string> out;
    const Object* last = nullptr;
    // Walks the layers in drawing order and remembers the latest one that names an object, which
    // is the place a following texture belongs to. A texture that comes before any object gets the
    // text for the bottom.
    for (const engine::UiLayer& layer : ui.drawOrder()) {
        if (layer.object) last = layer.object;
        if (layer.texture) out.push_back(last ? last->name : "(under everything)");
    }
    return out;
}

TEST(UiGui, ATextureOfTheGuiPassDrawsInItsObjectsPlaceUnderAPanelAboveIt) {
    test::TestEngine t;
    t.engine().registry().add<IconRow>("IconRow");
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [
        {"name": "Hud", "components": [{"type": "UiRect"}, {"type": "IconRow"}]},
        {"name": "Camera", "components": [{"type": "IconRow"}]},
        {"name": "Panel", "components": [{"type": "UiRect"}, {"type": "Image"}]}]})"));
    Texture stand{std::make_shared<TextureData>()};  // any texture will do: the order counts
    // The scene gives the rows no icon, so both are filled in here, before the first frames run
    // the GUI pass.
    for (IconRow* row : findComponents<IconRow>()) row->icon = stand;
    auto* ui = t.engine().module<engine::UiModule>();
    t.frames(2);
    std::vector<std::string> order;
    for (const engine::UiLayer& layer : ui->drawOrder())
        order.push_back(layer.object ? layer.object->name : "texture");
    // Each object's layer is followed at once by its texture. Camera has no UiRect and still gets
    // a place in scene order, and the Panel, last in the scene, draws over both textures.
    EXPECT_EQ(order, (std::vector<std::string>{"Hud", "texture", "Camera", "texture", "Panel"}));

    gui::drawTexture({0, 0, 8, 8}, stand);  // outside a GUI pass: no object's place
    // No frame runs between this and the check, so the drawing order has to leave out an inactive
    // object's texture even though it was recorded while the object was active.
    findObject("Camera")->setActive(false);
    EXPECT_EQ(drawnAfter(*ui), (std::vector<std::string>{"(under everything)", "Hud"}))
        << "the hidden object's texture goes with it";
}

}  // namespace
}  // namespace rs
