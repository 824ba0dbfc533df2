// The headless parts of presentation: shape meshes fill the unit box the renderer scales, a
// capsule keeps round caps whatever its height, and scenes' thumb-control sections are read
// or refused with the place of the fault.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/input/InputMap.h"
#include "engine/presentation/PresentationControls.h"
#include "engine/render/RendererMeshes.h"

namespace rs::engine {
namespace {

// The box starts inside out, so the first vertex sets both ends of each axis. A mesh with no
// vertices stays inside out and fails the checks on its bounds.
struct Bounds {
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
};

Bounds boundsOf(const MeshData& m) {
    Bounds b;
    for (const auto& v : m.vertices)
        for (int i = 0; i < 3; ++i) {
            b.lo[i] = std::min(b.lo[i], v.position[i]);
            b.hi[i] = std::max(b.hi[i], v.position[i]);
        }
    return b;
}

// The ratio of 2.5 is passed for every shape, yet the bounds must stay at half a unit each way:
// the height comes from the renderer's scale, not from the mesh.
TEST(ShapeMeshes, everySolidShapeFillsTheUnitBoxWithValidTriangles) {
    for (Shape s : {Shape::Box, Shape::Sphere, Shape::Capsule, Shape::Cylinder}) {
        MeshData m = meshFor(s, 2.5f);
        Bounds b = boundsOf(m);
        for (int i = 0; i < 3; ++i) {
            // A round shape passes only if it has vertices at its extremes on all three axes,
            // because the bounds come from vertices and not from the ideal surface.
            EXPECT_NEAR(b.lo[i], -0.5f, 1e-4f) << static_cast<int>(s) << " axis " << i;
            EXPECT_NEAR(b.hi[i], 0.5f, 1e-4f) << static_cast<int>(s) << " axis " << i;
        }
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // Three indices make a triangle, and one at or past the vertex count would have it read
        // beyond the vertices.
        for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    }
}

// The comparisons are exact because a flat mesh needs no rounding. A unit normal with y at 1 can
// only point straight up.
TEST(ShapeMeshes, aPlaneLiesFlatAndFacesUp) {
    MeshData m = planeMesh();
    for (const auto& v : m.vertices) {
        EXPECT_EQ(v.position[1], 0);
        EXPECT_EQ(v.normal[1], 1);
    }
}

TEST(ShapeMeshes, aCapsuleScaledToItsSizeHasCapsAsWideAsItIs) {
    // Scaled by (width, ratio * width, width), the top cap's rim sits half a width below the top.
    float ratio = 1.7f / 0.8f;
    // The ratio is 1.7 / 0.8 = 2.125, height over width. Only y is multiplied by it below, which
    // puts all three coordinates in units of the width.
    MeshData m = capsuleMesh(ratio);
    for (const auto& v : m.vertices) {
        float x = v.position[0], y = v.position[1] * ratio, z = v.position[2];
        // The centre of the top cap's sphere: 2.125 / 2 - 0.5 = 0.5625. Each vertex above it must
        // lie half a width away, or the cap is squashed or stretched.
        float top = ratio / 2 - 0.5f;
        // The small margin leaves out the rim itself, and the sides and bottom cap fall below it,
        // so only the top cap is measured.
        if (y > top + 1e-4f) {
            EXPECT_NEAR(std::hypot(x, y - top, z), 0.5f, 1e-3f);
        }
    }
}

TEST(ThumbLayouts, sectionsAreReadOrRefusedWithThePlaceOfTheFault) {
    // An expected error starts with the path to the faulty value, counting list entries from 0, so
    // a bad second button is /buttons/1. A fault in the section itself has an empty path, which is
    // why the last row begins with a colon.
    struct Case {
        const char* json;
        const char* error;  // empty: accepted
    } cases[] = {
        {R"({"stick": true, "buttons": ["Fire1", "Jump", "0"]})", ""},
        {R"({})", ""},
        {R"({"buttons": ["Fire1", "Mouse X"]})", "/buttons/1: not a virtual button name"},
        {R"({"buttons": "Fire1"})", "/buttons: expected a list"},
        {R"({"stick": 1})", "/stick: expected true, false or a place"},
        {R"({"stick": {"anchor": [0, 0], "position": [40, 40], "radius": 90}})", ""},
        {R"({"stick": {"anchor": [0, -1]}})",
         "/stick/anchor: expected two fractions of the screen, 0 to 1"},
        {R"({"stick": {"label": "Move"}})", "/stick/label: unknown key 'label'"},
        {R"({"buttons": [{"name": "Jump", "anchor": [1, 0], "position": [-24, 24]}]})", ""},
        {R"({"buttons": [{"name": "Jump", "position": [1e9, 0]}]})",
         "/buttons/0/position: expected two numbers of pixels, -4000 to 4000"},
        {R"({"buttons": [{"name": "Jump", "position": [3]}]})",
         "/buttons/0/position: expected two numbers of pixels, -4000 to 4000"},
        {R"({"pads": []})", "/pads: unknown key 'pads'"},
        {R"({"look": true, "buttons": [{"name": "Jump", "at": [0.9, 0.2], "radius": 50}]})", ""},
        {R"({"buttons": [{"name": "Mouse X"}]})", "/buttons/0/name: not a virtual button name"},
        {R"({"buttons": [{"name": "Jump", "at": [1.5, 0]}]})",
         "/buttons/0/at: expected two fractions of the screen, 0 to 1"},
        {R"({"buttons": [{"name": "Jump", "radius": 0}]})",
         "/buttons/0/radius: expected pixels, 8 to 400"},
        {R"({"buttons": [{"name": "Jump", "size": 3}]})", "/buttons/0/size: unknown key 'size'"},
        {R"({"buttons": [{"name": "Jump", "label": "Hop"}]})", ""},
        {R"({"buttons": ["Fire1", {"name": "Jump", "label": ""}]})",
         "/buttons/1/label: expected a word or two, 1 to 12 characters"},
        {R"({"buttons": [{"name": "Jump", "label": "Jump over the wall"}]})",
         "/buttons/0/label: expected a word or two, 1 to 12 characters"},
        {R"({"buttons": [{"name": "Jump", "label": 3}]})",
         "/buttons/0/label: expected a word or two, 1 to 12 characters"},
        {R"({"look": "yes"})", "/look: expected true or false"},
        {R"([])", ": expected an object, found array"},
    };
    // The names a layout may use are set by hand, so the table does not depend on the shipped
    // input map. "0" is a button's name here, not an index.
    InputMap vocabulary;
    vocabulary.buttons = {"Fire1", "Jump", "0"};
    for (const Case& c : cases) {
        std::string error;
        // The parse throws on malformed text, so each row must be valid JSON with its fault in the
        // content.
        auto layout = readThumbLayout(nlohmann::json::parse(c.json), vocabulary, error);
        EXPECT_EQ(error, c.error) << c.json;
        // A layout must come back exactly when no error is expected, so a refusal without a
        // message and a message beside a layout both fail.
        EXPECT_EQ(layout.has_value(), std::string(c.error).empty()) << c.json;
    }
    std::string error;
    // This reads the first row again for its contents, so that row must stay first. The buttons
    // must keep the order they were listed in.
    auto layout = readThumbLayout(nlohmann::json::parse(cases[0].json), vocabulary, error);
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->stick);
    EXPECT_EQ(layout->buttons, (std::vector<std::string>{"Fire1", "Jump", "0"}));
}

}  // namespace
}  // namespace rs::engine
