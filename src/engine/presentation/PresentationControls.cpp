/*
 * Turns a scene's "touchControls" JSON into a ThumbLayout and keeps that layout alive for as long
 * as its scene is loaded. The readers check and fill the layout key by key, stopping at the first
 * bad value with a path to it. The module then lends the layout to its ThumbRouter through a
 * callback on the engine's virtual input, which turns fingers into buttons and axes while a layout
 * is present and shown. Whatever takes the controls away has to make the router let go first,
 * because a router that is no longer called cannot notice a finger lifting.
 */
#include "engine/presentation/PresentationControls.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "core/input.h"
#include "engine/input/InputMap.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/ScreenArea.h"
#include "engine/ui/Ui.h"
#include "engine/world/SceneSwitcher.h"

namespace rs::engine {

namespace {

// Longer does not fit inside a thumb-sized circle.
constexpr std::size_t kMaxLabelBytes = 12;

// `out` may already be overwritten when the finite check fails, so callers read into a local and
// copy it on success.
bool readPair(const nlohmann::json& v, Vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return std::isfinite(out.x) && std::isfinite(out.y);
}

bool fractions(Vec2 v) {
    return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

// One key of a control's place; false with the error for a bad value, or for a key that is
// not a place's when `known` is set to false.
bool readPlaceKey(const std::string& key, const nlohmann::json& v, const std::string& where,
                  ThumbPlace& place, bool& known, std::string& error) {
    // Two results are in play: false means a place key had a bad value, while true with `known`
    // false hands the key back, so that readButton can still try "label".
    known = true;
    if (key == "anchor" || key == "at") {
        Vec2 f;
        if (!readPair(v, f) || !fractions(f)) {
            error = where + "/" + key + ": expected two fractions of the screen, 0 to 1";
            return false;
        }
        place.anchor = f;
        // The pivot decides which point of the box sits on the anchor. At scale 1 with radius 39,
        // "anchor" [1, 0] pins the box's bottom right corner, so the centre lies 39 pixels left of
        // and above that point; "at" [1, 0] puts the centre on the point itself.
        place.pivot = key == "at" ? Vec2{0.5f, 0.5f} : f;
    } else if (key == "position") {
        Vec2 p;
        if (!readPair(v, p) || std::abs(p.x) > 4000 || std::abs(p.y) > 4000) {
            error = where + "/position: expected two numbers of pixels, -4000 to 4000";
            return false;
        }
        place.position = p;
    } else if (key == "radius") {
        if (!v.is_number() || !(v.get<double>() >= 8 && v.get<double>() <= 400)) {
            error = where + "/radius: expected pixels, 8 to 400";
            return false;
        }
        place.radius = v.get<float>();
    } else {
        known = false;
    }
    return true;
}

// A button: its name, or {"name", "label", and its place: "anchor", "position", "radius" or
// "at"}.
bool readButton(const nlohmann::json& b, const std::string& where, const InputMap& vocabulary,
                ThumbLayout& layout, std::string& error) {
    // An object without "name" leaves the pointer on the object itself, which then fails the
    // string test and is reported under "/name".
    const nlohmann::json* name = b.is_object() && b.contains("name") ? &b["name"] : &b;
    if (!name->is_string() || !vocabulary.isButton(name->get<std::string>())) {
        error = where + (b.is_object() ? "/name" : "") + ": not a virtual button name";
        return false;
    }
    std::string n = name->get<std::string>();
    // Added before the remaining keys are checked; a later failure leaves the layout half filled,
    // and readThumbLayout then drops it whole.
    layout.buttons.push_back(n);
    // A plain string gets no entry in `placed`, which is what sends it to thumbGeometry's rows.
    if (!b.is_object()) return true;
    ThumbPlace place;
    for (auto& [key, v] : b.items()) {
        if (key == "name") continue;
        bool known = false;
        if (!readPlaceKey(key, v, where, place, known, error)) return false;
        if (known) continue;
        if (key == "label") {
            if (!v.is_string() || v.get<std::string>().empty() ||
                v.get<std::string>().size() > kMaxLabelBytes) {
                error = where + "/label: expected a word or two, 1 to " +
                        std::to_string(kMaxLabelBytes) + " characters";
                return false;
            }
            layout.labels[n] = v.get<std::string>();
        } else {
            error = where + "/" + key + ": unknown key '" + key + "'";
            return false;
        }
    }
    layout.placed[n] = place;
    return true;
}

// The stick: true, or its place as a button's.
bool readStick(const nlohmann::json& v, ThumbLayout& layout, std::string& error) {
    if (v.is_boolean()) {
        layout.stick = v.get<bool>();
        return true;
    }
    if (!v.is_object()) {
        error = "/stick: expected true, false or a place";
        return false;
    }
    // An object switches the stick on and changes just the keys it names: {"radius": 120} keeps
    // the default anchor and the position [40, 40].
    layout.stick = true;
    for (auto& [key, value] : v.items()) {
        bool known = false;
        if (!readPlaceKey(key, value, "/stick", layout.stickPlace, known, error)) return false;
        if (!known) {
            error = "/stick/" + key + ": unknown key '" + key + "'";
            return false;
        }
    }
    return true;
}

}  // namespace

// An empty object is valid and gives a layout with no controls. Errors build up their path on the
// way down, for example "/buttons/1/radius: expected pixels, 8 to 400".
std::optional<ThumbLayout> readThumbLayout(const nlohmann::json& data, const InputMap& vocabulary,
                                           std::string& error) {
    if (!data.is_object()) {
        error = std::string(": expected an object, found ") + data.type_name();
        return std::nullopt;
    }
    ThumbLayout layout;
    for (auto& [key, value] : data.items()) {
        if (key == "stick") {
            if (!readStick(value, layout, error)) return std::nullopt;
        } else if (key == "look" && value.is_boolean()) {
            // The type test is part of the condition, so a "look" or "buttons" of the wrong type
            // falls through to the branch that names the expected type instead of being called
            // unknown.
            layout.look = value.get<bool>();
        } else if (key == "buttons" && value.is_array()) {
            for (std::size_t i = 0; i < value.size(); ++i)
                if (!readButton(value[i], "/buttons/" + std::to_string(i), vocabulary, layout,
                                error))
                    return std::nullopt;
        } else if (key == "look" || key == "buttons") {
            error =
                "/" + key + (key == "buttons" ? ": expected a list" : ": expected true or false");
            return std::nullopt;
        } else {
            error = "/" + key + ": unknown key '" + key + "'";
            return std::nullopt;
        }
    }
    return layout;
}

ThumbControlsModule::ThumbControlsModule(Engine& engine)
    : engine_(engine), router_(inputMapOf(engine).touchStick, inputMapOf(engine).touchLook) {
    // The UI module is looked up on each call, so having none simply means that no finger is taken
    // by the UI.
    router_.setUiTest([&engine](Vec2 p) {
        auto* ui = engine.module<UiModule>();
        return ui && ui->controlAt(p);
    });
    engine.input().setPointerRouter([this](VirtualInput& input) {
        // The geometry is worked out anew for each routing, so the controls follow a change of
        // screen size or clear area.
        if (layout_ && shown_) router_.route(input, geometry());
    });
}

ThumbControlsModule::~ThumbControlsModule() {
    // The callback holds `this`, so it has to be gone before the module is.
    engine_.input().setPointerRouter({});
}

void ThumbControlsModule::apply(int sceneId, ThumbLayout layout) {
    // Fingers holding the former layout's controls let go before it is replaced, so no button or
    // stick value carries over into the new scene.
    router_.releaseAll(engine_.input());
    layout_ = std::move(layout);
    scene_ = sceneId;
    shown_ = true;
}

void ThumbControlsModule::sceneRemoved(int sceneId) {
    // If the next scene's layout was applied before the former scene is removed, `scene_` already
    // names the new one and its controls stay.
    if (sceneId != scene_) return;
    // Without a layout the router is not called again, so a button still held here would stay
    // down.
    router_.releaseAll(engine_.input());
    layout_.reset();
    shown_ = true;
}

void ThumbControlsModule::setShown(bool shown) {
    // Fingers that were on the controls are lifted for good: one still down when they come
    // back was never pressed on them, so it starts nothing until it lifts and comes down again.
    if (!shown) router_.releaseAll(engine_.input());
    shown_ = shown;
}

ThumbGeometry ThumbControlsModule::geometry() const {
    if (!layout_) return {};
    // Sizes follow the whole screen through the layout scale, while places follow the clear part,
    // so both are passed on.
    ScreenArea a = screenArea(engine_);
    return thumbGeometry(*layout_, a.width, a.height, a.clear);
}

// Counts the stick's resting circle, not the whole left half where a finger may start it, and
// leaves out the look's half; otherwise no point would be left for the game view.
bool ThumbControlsModule::controlAt(Vec2 p) const {
    if (!layout_ || !shown_) return false;
    ThumbGeometry g = geometry();
    auto within = [p](Vec2 centre, float radius) {
        return distance(Vec3{p.x, p.y, 0}, Vec3{centre.x, centre.y, 0}) <= radius;
    };
    if (g.stick && within(g.stickHome, g.stickRadius)) return true;
    return std::any_of(g.buttons.begin(), g.buttons.end(),
                       [&](const ThumbCircle& c) { return within(c.centre, c.radius); });
}

bool onScreenControlAt(Engine& engine, Vec2 pixels) {
    if (engine.input().overUi(pixels)) return true;
    auto* thumbs = engine.module<ThumbControlsModule>();
    return thumbs && thumbs->controlAt(pixels);
}

void installThumbControls(Engine& engine) {
    auto& m = engine.addModule(std::make_unique<ThumbControlsModule>(engine));
    const InputMap& vocabulary = inputMapOf(engine);
    // The first callback only judges the section and discards the layout, so the second reads it
    // again before applying it. Both keep references to the input map, and the second to the
    // module, so these must outlive the section.
    engine.scenes().addSection({"touchControls",
                                [&vocabulary](const nlohmann::json& j, std::string& error) {
                                    return readThumbLayout(j, vocabulary, error).has_value();
                                },
                                [&m, &vocabulary](int sceneId, const nlohmann::json& j) {
                                    std::string error;
                                    if (auto layout = readThumbLayout(j, vocabulary, error))
                                        m.apply(sceneId, std::move(*layout));
                                }});
}

}  // namespace rs::engine

namespace rs::input {

// Does nothing when the current engine has no thumb controls module, so game code may call it
// without asking first.
void showThumbControls(bool shown) {
    if (auto* m = engine::Engine::current().module<engine::ThumbControlsModule>())
        m->setShown(shown);
}

}  // namespace rs::input
