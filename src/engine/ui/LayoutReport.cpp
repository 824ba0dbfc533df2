/*
 * Turns the engine's live state into one JSON object. layoutReport takes the screen's measures
 * from screenArea, asks the advertisement, UI and thumb control modules for their parts, and walks
 * the world's object tree for the elements. A module that is absent still leaves its key, holding
 * an empty list or null, so a reader can count on the same keys in each report.
 */
#include "engine/ui/LayoutReport.h"

#include <nlohmann/json.hpp>

#include <string>

#include "core/render.h"
#include "core/ui.h"
#include "engine/Engine.h"
#include "engine/ads/AdService.h"
#include "engine/presentation/PresentationControls.h"
#include "engine/ui/ScreenArea.h"
#include "engine/ui/Ui.h"
#include "engine/world/JsonFields.h"

namespace rs::engine {

using nlohmann::json;

namespace {

// Four bare numbers in braces become a JSON array; nlohmann makes an object only of pairs that
// begin with a string.
json box(Rect r) {
    return {r.x, r.y, r.width, r.height};
}

// An image with a fill method draws nothing at fill amount 0, however opaque its colour is.
bool drawsSomething(const Component& c) {
    if (auto* image = dynamic_cast<const Image*>(&c))
        return image->color.a > 0 &&
               (image->fillMethod == FillMethod::None || image->fillAmount() > 0);
    if (auto* raw = dynamic_cast<const RawImage*>(&c)) return raw->color.a > 0;
    if (auto* label = dynamic_cast<const Label*>(&c))
        return label->color.a > 0 && !label->plainText().empty();
    if (auto* view = dynamic_cast<const CameraView*>(&c)) {
        Camera* camera = view->camera.get();
        return camera && camera->isActiveAndEnabled();
    }
    return false;
}

// "button", "text" or "image", or empty when the object shows nothing.
std::string kindOf(const Object& o) {
    // Disabled components count for nothing here, and Button is tested before drawsSomething so
    // that a button with no visible part is still noted.
    bool button = false, text = false, shown = false;
    for (auto& c : o.allComponents()) {
        if (!c->isActiveAndEnabled()) continue;
        if (dynamic_cast<const Button*>(c.get())) button = true;
        if (!drawsSomething(*c)) continue;
        shown = true;
        if (dynamic_cast<const Label*>(c.get())) text = true;
    }
    // The order decides mixed objects: a button with a label on the same object is "button", and a
    // label over an image is "text".
    if (button) return "button";
    if (text) return "text";
    return shown ? "image" : "";
}

// In the order they are drawn, as drawUiModel walks the tree: a later element lies over an
// earlier one.
void addElements(const Object& o, json& out) {
    if (!o.isActiveInTree()) return;
    if (UiRect* rect = o.component<UiRect>()) {
        std::string kind = kindOf(o);
        if (!kind.empty())
            out.push_back({{"path", objectPath(o)},
                           {"kind", kind},
                           {"area", rect->area == UiArea::Screen ? "Screen" : "Clear"},
                           {"rect", box(rect->screenRect())}});
    }
    // Children are walked even when this object has no UiRect or shows nothing, since they may
    // show something themselves.
    for (const Object* child : o.children()) addElements(*child, out);
}

json elements(Engine& engine) {
    json out = json::array();
    // Only roots start a walk; starting from each object would list a child once more for every
    // ancestor.
    for (const Object* o : engine.world().objects())
        if (!o->parent()) addElements(*o, out);
    return out;
}

json thumbs(Engine& engine) {
    json out = json::array();
    auto* m = engine.module<ThumbControlsModule>();
    if (!m || !m->layout() || !m->shown()) return out;
    ThumbGeometry g = m->geometry();
    if (g.stick)
        out.push_back({{"name", "stick"},
                       {"centre", {g.stickHome.x, g.stickHome.y}},
                       {"radius", g.stickRadius}});
    for (const ThumbCircle& c : g.buttons)
        out.push_back({{"name", c.name},
                       {"label", c.label},
                       {"centre", {c.centre.x, c.centre.y}},
                       {"radius", c.radius}});
    return out;
}

}  // namespace

json layoutReport(Engine& engine) {
    ScreenArea a = screenArea(engine);
    json r = {
        {"width", a.width}, {"height", a.height}, {"scale", a.scale}, {"clearArea", box(a.clear)}};
    json banners = json::array();
    // These are the banners' strips, while clearArea is cut by their bands, so the two need not
    // match in width.
    if (auto* ads = engine.module<AdServiceModule>())
        for (const Rect& b : ads->bannerStrips()) banners.push_back(box(b));
    r["banners"] = banners;
    // The GUI pass gives the map's square from the top left.
    if (auto* ui = engine.module<UiModule>(); ui && ui->map()) {
        // Flips y to count from the bottom: on a screen 1000 high, a map at y 20 with width 200
        // gets y 780. The width serves as the height too.
        Rect m = ui->map()->rect;
        r["minimap"] = box({m.x, a.height - m.y - m.width, m.width, m.width});
    } else {
        r["minimap"] = nullptr;
    }
    r["thumbControls"] = thumbs(engine);
    r["elements"] = elements(engine);
    return r;
}

}  // namespace rs::engine
