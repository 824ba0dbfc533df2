// Scene data: what the loader accepts, and the one-line message for what it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/scene.h"
#include "core/weapon.h"
#include "engine/world/SceneSwitcher.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// A plain record, not a component: it appears in scene data as a nested object inside the field of
// a component, and its own field list lets the loader check the keys in it.
struct Stats {
    float Health = 0;
    int Lives = 0;
    static void fields(FieldList<Stats>& f) {
        f.field("Health", &Stats::Health);
        f.field("Lives", &Stats::Lives);
    }
};

// Has one member for each kind of value the loader reads, so that tests can put any of them into
// scene data. The members' initial values are what remains when the data leaves a field out.
class Sample : public Component {
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string text;
    Vec3 point;
    Quat turn;
    Color tint;
    weapon gun = weapon::NewGun_semi;
    Stats stats;
    // A list takes as many elements as the data gives, up to the loader's limit. The pair below is
    // a fixed array and takes exactly two.
    std::vector<Ref<Object>> points;
    std::array<Ref<Object>, 2> pair;
    Ref<Object> target;
    // Written in the data as the id or path of an object, like target, but resolved to the Sample
    // component on that object. An object without one is an error.
    Ref<Sample> other;
    Template spawnable;
    Texture picture;
    Ref<Object> needed;

    // The texts are the keys used in scene data. A key that has no entry here is refused as an
    // unknown field, as the misspelt 'cuont' in kBadScenes is.
    static void fields(FieldList<Sample>& f) {
        f.field("count", &Sample::count);
        f.field("speed", &Sample::speed);
        f.field("flag", &Sample::flag);
        f.field("text", &Sample::text);
        f.field("point", &Sample::point);
        f.field("turn", &Sample::turn);
        f.field("tint", &Sample::tint);
        f.field("gun", &Sample::gun);
        f.field("stats", &Sample::stats);
        f.field("points", &Sample::points);
        f.field("pair", &Sample::pair);
        f.field("target", &Sample::target);
        f.field("other", &Sample::other);
        f.field("spawnable", &Sample::spawnable);
        f.field("picture", &Sample::picture);
    }
};

class Strict : public Component {
public:
    Ref<Object> needed;
    // A required reference must be present and must not be null. The two failures have messages of
    // their own, both in kBadScenes.
    static void fields(FieldList<Strict>& f) { f.field("needed", &Strict::needed, Need::Required); }
};

// Registers the two component types and writes three templates that the scenes in the tests name.
// Each test gets its own engine and its own assets.
class SceneLoader : public ::testing::Test {
protected:
    void SetUp() override {
        t.engine().registry().add<Sample>("Sample");
        t.engine().registry().add<Strict>("Strict");
        // Templates are named relative to resources and without the extension, so this file is
        // "Things/Ball" in scene data.
        t.writeAsset("resources/Things/Ball.json", R"({"name": "Ball"})");
        t.writeAsset("resources/Things/Frail.json",
                     R"({"name": "Frail", "components": [{"type": "EnemyHealth", "health": 1}]})");
        // The Crate refers to itself by the id "self" and to its child by the name "Lid". In each
        // copy these have to lead to that copy's own objects, which is what makes it a useful
        // template for the instance tests.
        t.writeAsset("resources/Things/Crate.json", R"({"id": "self", "name": "Crate",
            "position": [0, 0.5, 0],
            "components": [{"type": "Sample", "count": 3, "speed": 1.5, "target": "Lid",
                            "other": "self"}],
            "children": [{"name": "Lid", "components": [{"type": "Sample", "count": 7}]}]})");
    }
    test::TestEngine t;
};

// One scene fills each registered field of Sample, with the references written in different ways.
// Main comes before Group in the data yet refers to objects in it, so references can only be
// resolved once all objects exist.
TEST_F(SceneLoader, ReadsEveryKindOfFieldAndResolvesReferencesByIdAndPath) {
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [
        {"id": "main", "name": "Main", "tag": "Player", "layer": "Enemy", "position": [1, 2, 3],
         "children": [{"name": "Hand"}],
         "components": [{"type": "Sample", "count": -4, "speed": 2.5, "flag": true, "text": "hi",
            "point": [1, 0, 0], "turn": [0, 90, 0], "tint": [1, 0, 0], "gun": "Helicoper",
            "stats": {"Health": 100, "Lives": 3}, "points": ["p1", "Group/P2", "main/Hand", "P2"],
            "pair": ["p1", null], "target": "Group", "other": "main", "spawnable": "Things/Ball"}]},
        {"name": "Group", "children": [{"id": "p1", "name": "P1"}, {"name": "P2"}]}]})"));
    Object* main = findObject("Main");
    Sample* s = main->component<Sample>();
    EXPECT_EQ(main->tag, "Player");
    // The data gives the layer by name and the object keeps it as a number; Enemy is 3. An unknown
    // name is an error, as kBadScenes shows.
    EXPECT_EQ(main->layer, 3);
    EXPECT_EQ(s->count, -4);
    EXPECT_FLOAT_EQ(s->speed, 2.5f);
    EXPECT_TRUE(s->flag);
    EXPECT_EQ(s->text, "hi");
    EXPECT_EQ(s->gun, weapon::Helicoper);
    EXPECT_FLOAT_EQ(s->stats.Health, 100);
    EXPECT_EQ(s->stats.Lives, 3);
    // The data gives a rotation as three angles in degrees. It goes through a quaternion and back,
    // hence the tolerance.
    EXPECT_NEAR(s->turn.eulerAngles().y, 90, 1e-3);
    // A colour may be given with three numbers, and the fourth then becomes 1.
    EXPECT_EQ(s->tint, (Color{1, 0, 0, 1}));
    // The elements are indexed below, so a wrong size has to end the test here.
    ASSERT_EQ(s->points.size(), 4u);
    EXPECT_EQ(s->points[0]->name, "P1");
    EXPECT_EQ(s->points[1]->name, "P2");
    EXPECT_EQ(s->points[2].get(), main->child("Hand")) << "a path may start at an id";
    EXPECT_EQ(s->points[3].get(), s->points[1].get()) << "or below a root";
    EXPECT_EQ(s->pair[0]->name, "P1");
    // A null in the data is a valid, empty reference for a field that is not required.
    EXPECT_FALSE(s->pair[1]);
    EXPECT_EQ(s->target->name, "Group");
    // The id names the object Main, and the field gets the Sample component on it, which is the
    // very one that holds the field.
    EXPECT_EQ(s->other.get(), s);
    ASSERT_TRUE(s->spawnable);
    EXPECT_EQ(s->spawnable.object->name, "Ball");
}

// Loads three copies of Things/Crate: one with overrides, one bare and one under a Shelf. It then
// checks that overrides win, that fields without one keep the template's values, and that
// references find the right copy.
TEST_F(SceneLoader, AnObjectNamingATemplateIsACopyOfItWithItsOwnPlacementAndOverrides) {
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [
        {"template": "Things/Crate", "id": "a", "name": "Crate A", "position": [1, 2, 3],
         "rotation": [0, 90, 0], "scale": [2, 2, 2],
         "components": [{"type": "Sample", "count": 10, "points": ["b/Lid", "Watcher"]},
                        {"type": "Sample", "object": "Lid", "text": "lid", "enabled": false}]},
        {"template": "Things/Crate", "id": "b"},
        {"name": "Shelf", "position": [0, 5, 0], "children": [{"template": "Things/Crate"}]},
        {"name": "Watcher", "components": [
          {"type": "Sample", "target": "a/Lid", "other": "a", "pair": ["Crate A", "Shelf/Crate"]}]}]})"));
    Object* a = findObject("Crate A");
    ASSERT_NE(a, nullptr);
    // Two copies carry the name Crate, so a search by name alone could give the wrong one. The
    // loop takes the one without a parent, since the other sits under the Shelf. Starting from a
    // makes the check below fail if none is found.
    Object* b = a;
    for (Object* o : sceneObjects())
        if (o->name == "Crate" && !o->parent()) b = o;
    ASSERT_NE(b, a) << "the second copy keeps the template's name";
    EXPECT_EQ(a->position(), (Vec3{1, 2, 3}));
    EXPECT_NEAR(a->rotation().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(a->localScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(b->position(), (Vec3{0, 0.5f, 0})) << "without its own, the template's placement";

    auto* sa = a->component<Sample>();
    Object* lidA = a->child("Lid");
    ASSERT_TRUE(sa && lidA);
    EXPECT_EQ(sa->count, 10) << "overridden";
    EXPECT_FLOAT_EQ(sa->speed, 1.5f) << "kept from the template";
    // The template names its target as "Lid", and there are three of those in the scene. The
    // copy's own child has to win.
    EXPECT_EQ(sa->target.get(), lidA) << "references inside the template point into the copy";
    EXPECT_EQ(sa->other.get(), sa);
    ASSERT_EQ(sa->points.size(), 2u);
    // The copy with id "b" comes after this one in the file, so overrides too are resolved only
    // when the whole scene has been read.
    EXPECT_EQ(sa->points[0].get(), b->child("Lid")) << "an override may refer into another copy";
    EXPECT_EQ(sa->points[1].get(), findObject("Watcher")) << "or to any object of the scene";
    auto* lid = lidA->component<Sample>();
    EXPECT_EQ(lid->text, "lid");
    EXPECT_EQ(lid->count, 7);
    EXPECT_FALSE(lid->enabled());
    // Copies share no state: the count of 10 and the disabled lid of the first copy leave this one
    // with the template's values.
    EXPECT_EQ(b->component<Sample>()->count, 3);
    EXPECT_TRUE(b->child("Lid")->component<Sample>()->enabled());

    Object* shelved = findObject("Shelf")->child("Crate");
    ASSERT_NE(shelved, nullptr) << "a copy may sit under another object";
    // The template's position is relative to the parent: the Shelf at y 5 plus the template's own
    // 0.5 gives 5.5.
    EXPECT_EQ(shelved->position(), (Vec3{0, 5.5f, 0}));
    auto* w = findObject("Watcher")->component<Sample>();
    EXPECT_EQ(w->target.get(), lidA) << "other objects refer into a copy by its id or name";
    EXPECT_EQ(w->other.get(), sa);
    // The first element is found by the name that the instance gave itself, the second by a path
    // through the Shelf to the name kept from the template.
    EXPECT_EQ(w->pair[0].get(), a);
    EXPECT_EQ(w->pair[1].get(), shelved);

    // Loaded by name and not through the scene. If the overrides had been written into the
    // template and not into the copy, the count here would be 10.
    Template tpl = loadTemplate("Things/Crate");
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl.object->component<Sample>()->count, 3) << "the template itself is unchanged";
}

struct BadCase {
    const char* name;
    const char* json;
    // Only the beginning has to match, so an entry may stop before the end of a long message, as
    // the ones about paths that leave the folder do.
    const char* message;  // what follows "<file>: "
};

const BadCase kBadScenes[] = {
    {"malformed JSON", "{\"objects\": [\n  {\"name\": }]}", "malformed JSON at line 2, column 12"},
    {"number too large to parse", "{\"objects\": [22e131515017]}",
     "malformed JSON at line 1, column 14, /objects/0: a number out of range"},
    {"number too large in a vector", "{\"objects\": [{\"position\":\n  [1e400, 1, -12]}]}",
     "malformed JSON at line 2, column 4, /objects/0/position/0: a number out of range"},
    {"control characters in a key", "{\"objects\": [{\"bad\\nkey\\u001b[2J\": 1}]}",
     "/objects/0/bad\\u000akey\\u001b[2J: unknown key 'bad\\u000akey\\u001b[2J'"},
    {"control characters in a name",
     R"({"objects": [{"name": "Gun\r\u009b", "components": [{"type": "Strict"}]}]})",
     "/objects/0/components/0: missing required field 'needed' on object 'Gun\\u000d\\u009b'"},
    {"top is not an object", "[]", "/: expected an object at the top, found array"},
    {"no objects", "{}", "/: missing 'objects'"},
    {"unknown top-level key", R"({"objects": [], "weather": 1})",
     "/weather: unknown key 'weather'"},
    {"unknown object key", R"({"objects": [{"nmae": "A"}]})",
     "/objects/0/nmae: unknown key 'nmae'"},
    {"unknown component", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
     "/objects/0/components/0/type: unknown component 'Nope'"},
    {"unknown field", R"({"objects": [{"components": [{"type": "Sample", "cuont": 1}]}]})",
     "/objects/0/components/0/cuont: unknown field 'cuont'"},
    {"wrong type", R"({"objects": [{"components": [{"type": "Sample", "count": "three"}]}]})",
     "/objects/0/components/0/count: expected a whole number, found string"},
    {"fraction for an integer",
     R"({"objects": [{"components": [{"type": "Sample", "count": 1.5}]}]})",
     "/objects/0/components/0/count: expected a whole number, found number"},
    {"integer out of range",
     R"({"objects": [{"components": [{"type": "Sample", "count": 3000000000}]}]})",
     "/objects/0/components/0/count: whole number out of range"},
    {"unknown enumeration value",
     R"({"objects": [{"components": [{"type": "Sample", "gun": "Laser"}]}]})",
     "/objects/0/components/0/gun: unknown value \"Laser\" (one of: NewGun_semi, Tommy, ShootGun, "
     "Bomber, Helicoper, Grenade)"},
    {"reference to nothing",
     R"({"objects": [{"components": [{"type": "Sample", "target": "ghost"}]}]})",
     "/objects/0/components/0/target: reference to nothing: no object 'ghost' in this file"},
    {"component reference to the wrong object",
     R"({"objects": [{"id": "x", "name": "X"}, {"components": [{"type": "Sample", "other": "x"}]}]})",
     "/objects/1/components/0/other: object 'X' has no Sample component"},
    {"missing template",
     R"({"objects": [{"components": [{"type": "Sample", "spawnable": "Things/Cube"}]}]})",
     "/objects/0/components/0/spawnable: missing template 'Things/Cube'"},
    {"template path leaving the folder",
     R"({"objects": [{"components": [{"type": "Sample", "spawnable": "../scenes/S"}]}]})",
     "/objects/0/components/0/spawnable: resource path '../scenes/S' leaves"},
    {"absolute template path",
     R"({"objects": [{"components": [{"type": "Sample", "spawnable": "/etc/passwd"}]}]})",
     "/objects/0/components/0/spawnable: resource path '/etc/passwd' is absolute"},
    {"missing template of an instance",
     R"({"objects": [{"name": "Shelf", "children": [{"template": "Things/Cube"}]}]})",
     "/objects/0/children/0/template: missing template 'Things/Cube'"},
    {"instance template path leaving the folder", R"({"objects": [{"template": "../scenes/S"}]})",
     "/objects/0/template: resource path '../scenes/S' leaves"},
    {"instance template path not a text", R"({"objects": [{"template": 5}]})",
     "/objects/0/template: expected a template path, found number"},
    {"instance with a key it does not take",
     R"({"objects": [{"template": "Things/Ball", "children": []}]})",
     "/objects/0/children: unknown key 'children' (a template instance takes template, id, name, "
     "active, position, rotation, scale and components)"},
    {"override of a component the template lacks",
     R"({"objects": [{"template": "Things/Ball", "components": [{"type": "Sample", "count": 1}]}]})",
     "/objects/0/components/0/type: object 'Ball' of template 'Things/Ball' has no Sample "
     "component"},
    {"override below an object the template lacks",
     R"({"objects": [{"template": "Things/Crate",
                      "components": [{"type": "Sample", "object": "Hinge"}]}]})",
     "/objects/0/components/0/object: template 'Things/Crate' has no object 'Hinge'"},
    {"unknown field in an override",
     R"({"objects": [{"template": "Things/Crate", "components": [{"type": "Sample", "cuont": 1}]}]})",
     "/objects/0/components/0/cuont: unknown field 'cuont'"},
    {"override referring to nothing",
     R"({"objects": [{"template": "Things/Crate",
                      "components": [{"type": "Sample", "object": "Lid", "target": "ghost"}]}]})",
     "/objects/0/components/0/target: reference to nothing: no object 'ghost' in this file"},
    {"missing required reference",
     R"({"objects": [{"name": "Gun", "components": [{"type": "Strict"}]}]})",
     "/objects/0/components/0: missing required field 'needed' on object 'Gun'"},
    {"empty required reference",
     R"({"objects": [{"name": "Gun", "components": [{"type": "Strict", "needed": null}]}]})",
     "/objects/0/components/0/needed: required field 'needed' on object 'Gun' is empty"},
    {"unknown record field",
     R"({"objects": [{"components": [{"type": "Sample", "stats": {"Mana": 1}}]}]})",
     "/objects/0/components/0/stats/Mana: unknown field 'Mana'"},
    {"vector of the wrong length", R"({"objects": [{"position": [1, 2]}]})",
     "/objects/0/position: expected an array of 3 numbers"},
    {"fixed array of the wrong length",
     R"({"objects": [{"components": [{"type": "Sample", "pair": [null]}]}]})",
     "/objects/0/components/0/pair: expected exactly 2 elements, found 1"},
    {"duplicate id", R"({"objects": [{"id": "a"}, {"id": "a"}]})",
     "/objects/1/id: duplicate id 'a'"},
    {"unknown layer", R"({"objects": [{"layer": "Water"}]})",
     "/objects/0/layer: unknown layer 'Water'"},
    {"an enemy count past the limit",
     R"({"objects": [{"id": "L", "components": [
         {"type": "Level", "transformPlayGame": "L", "numEnemy": 2000000000}]}]})",
     "/objects/0/components/0/numEnemy: whole number above the limit of 1000"},
    {"a particle burst past the limit",
     R"({"objects": [{"components": [{"type": "ParticleSystem",
                                       "bursts": [{"count": 100001}]}]}]})",
     "/objects/0/components/0/bursts/0/count: whole number above the limit of 100000"},
    {"a particle capacity past the limit",
     R"({"objects": [{"components": [{"type": "ParticleSystem", "maxParticles": 2000000000}]}]})",
     "/objects/0/components/0/maxParticles: whole number above the limit of 100000"},
    {"an emission rate past the limit",
     R"({"objects": [{"components": [{"type": "ParticleSystem", "emissionRate": 3e38}]}]})",
     "/objects/0/components/0/emissionRate: number above the limit of 1e+06"},
    {"an enemy count below zero",
     R"({"objects": [{"id": "L", "components": [
         {"type": "Level", "transformPlayGame": "L", "numEnemy": -5}]}]})",
     "/objects/0/components/0/numEnemy: whole number below the limit of 0"},
    {"a run enemy's health below zero",
     R"({"objects": [{"components": [{"type": "Enemy", "enemyInformation": {"Health": -1}}]}]})",
     "/objects/0/components/0/enemyInformation/Health: number below the limit of 0"},
    {"a magazine capacity below zero",
     R"({"objects": [{"components": [{"type": "GunScript", "amountOfBulletsPerLoad": -1}]}]})",
     "/objects/0/components/0/amountOfBulletsPerLoad: whole number below the limit of 0"},
    {"a grenade's kill radius below zero",
     R"({"objects": [{"id": "G", "components": [
         {"type": "ParticleSystem", "playOnEnable": false}, {"type": "ShapeRenderer"},
         {"type": "Grenade", "m_explosionEff": "G", "m_mesh": "G", "distanceDie": -1}]}]})",
     "/objects/0/components/2/distanceDie: number below the limit of 0"},
    {"a free-roam enemy's health below zero",
     R"({"objects": [{"components": [{"type": "EnemyHealth", "health": -1}]}]})",
     "/objects/0/components/0/health: whole number below the limit of 0"},
    {"the player's health below zero",
     R"({"objects": [{"components": [{"type": "Health", "health": -50}]}]})",
     "/objects/0/components/0/health: whole number below the limit of 0"},
    {"spare magazines below zero",
     R"({"objects": [{"components": [{"type": "WeaponAmmo", "Magazine": -1}]}]})",
     "/objects/0/components/0/Magazine: whole number below the limit of 0"},
    {"a reload size below zero",
     R"({"objects": [{"components": [{"type": "WeaponAmmo", "maximalBullet": -10}]}]})",
     "/objects/0/components/0/maximalBullet: whole number below the limit of 0"},
    {"a gun's capacity below zero",
     R"({"objects": [{"components": [{"type": "WeaponAmmo", "maximalBulletGun": -8}]}]})",
     "/objects/0/components/0/maximalBulletGun: whole number below the limit of 0"},
    {"bullets in the gun below zero",
     R"({"objects": [{"components": [{"type": "WeaponAmmo", "bulletCount": -1}]}]})",
     "/objects/0/components/0/bulletCount: whole number below the limit of 0"},
    {"a spread's inner radius below zero",
     R"({"objects": [{"id": "S", "components": [
         {"type": "GunControlSystem", "transfObj": "S", "minRadius": -0.5}]}]})",
     "/objects/0/components/0/minRadius: number below the limit of 0"},
    {"a spread's radius below zero",
     R"({"objects": [{"id": "S", "components": [
         {"type": "GunControlSystem", "transfObj": "S", "radius": -1}]}]})",
     "/objects/0/components/0/radius: number below the limit of 0"},
    {"a hand grenade's blast radius below zero",
     R"({"objects": [{"components": [{"type": "GrenadeHand", "radius": -10}]}]})",
     "/objects/0/components/0/radius: number below the limit of 0"},
    {"a launched grenade's blast radius below zero",
     R"({"objects": [{"components": [{"type": "GrenadeGunCollider", "radius": -10}]}]})",
     "/objects/0/components/0/radius: number below the limit of 0"},
    {"an instance's health below zero",
     R"({"objects": [{"template": "Things/Frail",
                      "components": [{"type": "EnemyHealth", "health": -1}]}]})",
     "/objects/0/components/0/health: whole number below the limit of 0"},
    {"list element of the wrong type",
     R"({"objects": [{"components": [{"type": "Sample", "points": [3]}]}]})",
     "/objects/0/components/0/points/0: expected a reference (an id or a path), found number"},
};

// Writes each scene to the same file, Bad.json, so one expected path serves for all cases. A match
// of rfind at position 0 means that the error starts with the file and the message.
TEST_F(SceneLoader, RefusesBadScenesWithOneLineNamingFileAndPlace) {
    for (const BadCase& c : kBadScenes) {
        // Declared inside the loop, so a case that fails to set a message cannot pass on the text
        // of the one before.
        std::string error;
        EXPECT_FALSE(t.loadSceneText("Bad", c.json, &error)) << c.name;
        std::string file = (t.assets() / "scenes" / "Bad.json").string();
        EXPECT_EQ(error.rfind(file + ": " + c.message, 0), 0u) << c.name << "\n  got: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
    }
}

// Repeats the opening text and then the closing text: nested(2, "[", "]") gives "[[]]". With a
// depth of 0 the result is empty.
std::string nested(int depth, std::string_view open, std::string_view close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// Gives the inside of a JSON array, without the brackets: nullList(3) is "null,null,null". The
// first element is always there, so n has to be at least 1.
std::string nullList(int n) {
    std::string text = "null";
    for (int i = 1; i < n; ++i) text += ",null";
    return text;
}

// Unlike the test before, this one compares the whole message, so it also pins where long texts
// are cut. In the first case the opening takes 13 characters and is 2 deep, and each child adds 14
// characters and 2 levels. After 127 children the depth is 256 at column 1791, and the brace at
// column 1792 is one too many.
TEST_F(SceneLoader, RefusesHostileScenesWithoutCrashingOrFloodingTheLine) {
    std::string huge(2'000'000, 'x');
    // What a name of two million characters shrinks to in a message: its first 80 characters and
    // three dots.
    std::string cut = std::string(80, 'x') + "...";
    const struct {
        const char* name;
        std::string json;
        std::string message;  // what follows "<file>: "
    } cases[] = {
        {"20,000 nested children",
         R"({"objects": [)" + nested(20'000, R"({"children": [)", "]}") + "]}",
         "malformed JSON at line 1, column 1792: arrays and objects nested more than 256 deep"},
        {"20,000 nested arrays in a field",
         R"({"objects": [{"components": [{"type": "Sample", "points": )" +
             nested(20'000, "[", "]") + "}]}]}",
         "malformed JSON at line 1, column 310: arrays and objects nested more than 256 deep"},
        {"a huge component name", R"({"objects": [{"components": [{"type": ")" + huge + R"("}]}]})",
         "/objects/0/components/0/type: unknown component '" + cut + "'"},
        {"a huge key", R"({"objects": [{")" + huge + R"(": 1}]})",
         "/objects/0/" + cut + ": unknown key '" + cut + "'"},
        {"a huge reference",
         R"({"objects": [{"components": [{"type": "Sample", "target": ")" + huge + R"("}]}]})",
         "/objects/0/components/0/target: reference to nothing: no object '" + cut +
             "' in this file"},
        {"a list longer than the limit",
         R"({"objects": [{"components": [{"type": "Sample", "points": [)" + nullList(10'001) +
             "]}]}]}",
         "/objects/0/components/0/points: a list holds at most 10000 elements, found 10001"},
        {"a huge unfinished text", R"({"objects": [")" + huge,
         "malformed JSON at line 1, column 2000015, /objects/0: syntax error while parsing value "
         "- invalid string: missing closing quote"},
    };
    std::string file = (t.assets() / "scenes" / "Bad.json").string();
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(t.loadSceneText("Bad", c.json, &error)) << c.name;
        EXPECT_EQ(error, file + ": " + c.message) << c.name;
    }

    // Each step of a place is short, but many make a place longer than a line should be: the
    // line keeps its start and what is wrong, and loses the middle.
    std::string longKeys;
    // Each step adds 105 characters and one level. The depth reaches 201, under the limit of 256,
    // so the error is the cut-off literal at the end and not the nesting. Its column follows from
    // the lengths: 12 + 200 * 105 + 3 = 21015, and the text ends one further.
    for (int i = 0; i < 200; ++i) longKeys += "{\"" + std::string(100, 'k') + "\": ";
    // 120 children make 242 levels of arrays and objects, which still parses, so the unknown key
    // put in below is what gets reported.
    std::string deepChildren = R"({"objects": [)" + nested(120, R"({"children": [)", "]}") + "]}";
    // The only empty array is the innermost one. Adding 1 puts the bad object between its
    // brackets, at the deepest place of the tree.
    deepChildren.insert(deepChildren.find("[]") + 1, R"({"nmae": 1})");
    const struct {
        const char* name;
        std::string json;
        // The middle is left out of long messages and the exact cut depends on the file path, so
        // the cases give a start and an end instead of a full text.
        std::string start;  // what follows "<file>: "
        std::string end;
    } longPlaces[] = {
        {"long keys nested deep, then malformed", R"({"objects": )" + longKeys + "tru",
         "malformed JSON at line 1, column 21016, /objects/" + std::string(20, 'k'),
         std::string(30, 'k') + "...: syntax error while parsing value - invalid literal"},
        {"an unknown key 120 objects deep", deepChildren,
         "/objects/0/children/0/children/0/children/0/",
         "/children/0/children/0/nmae: unknown key 'nmae'"},
        {"an unknown key of a section",
         R"({"environment": {")" + huge + R"(\n": 1}, "objects": []})",
         "/environment/" + std::string(80, 'x'), std::string(80, 'x') + "\\u000a'"},
    };
    for (const auto& c : longPlaces) {
        std::string error;
        EXPECT_FALSE(t.loadSceneText("Bad", c.json, &error)) << c.name;
        EXPECT_EQ(error.rfind(file + ": " + c.start, 0), 0u) << c.name << "\n  got: " << error;
        EXPECT_TRUE(error.ends_with(c.end)) << c.name << "\n  got: " << error;
        // The limit is for the whole line, with the file path counted in.
        EXPECT_LE(error.size(), engine::kMaxErrorLine) << c.name;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
    }
}

// The limits are inclusive at both ends. These are the largest values that load, where kBadScenes
// and the list case above go past them: 1000 enemies, 100000 particles, a rate of 1e6 and 10000
// list elements.
TEST_F(SceneLoader, CountsAtTheirLimitsLoad) {
    ASSERT_TRUE(t.loadSceneText("Limits", R"({"objects": [{"id": "L", "components": [
        {"type": "Level", "numEnemy": 1000, "transformPlayGame": "L"},
        {"type": "ParticleSystem", "playOnEnable": false, "maxParticles": 100000,
         "emissionRate": 1e6, "bursts": [{"count": 100000}]},
        {"type": "Sample", "points": [)" + nullList(10'000) +
                                              "]}]}]}"));
    std::string error;
    // The lower end is 0 for the counts, health values and radii that kBadScenes refuses when
    // negative. The object refers to itself by the id Z, so the scene needs no others for its
    // references.
    EXPECT_TRUE(t.loadSceneText("Zeros", R"({"objects": [{"id": "Z", "components": [
        {"type": "Level", "numEnemy": 0, "transformPlayGame": "Z"},
        {"type": "EnemyHealth", "health": 0}, {"type": "Health", "health": 0},
        {"type": "WeaponAmmo", "Magazine": 0, "maximalBullet": 0, "maximalBulletGun": 0,
         "bulletCount": 0},
        {"type": "Light"},
        {"type": "GunControlSystem", "transfObj": "Z", "ligth": "Z", "ParticleHited": "Things/Ball",
         "minRadius": 0, "radius": 0},
        {"type": "GrenadeHand", "explosion": "Things/Ball", "radius": 0},
        {"type": "GrenadeGunCollider", "explosion": "Things/Ball", "radius": 0}]}]})",
                                &error))
        << error;
}

// 100 objects take 202 levels of arrays and objects, within the parser's 256, so a deep but
// reasonable tree is not refused by the nesting limit.
TEST_F(SceneLoader, ATreeOneHundredObjectsDeepLoads) {
    std::string json =
        R"({"objects": [)" + nested(100, R"({"name": "N", "children": [)", "]}") + "]}";
    ASSERT_TRUE(t.loadSceneText("Deep", json));
    int depth = 0;
    // Follows the first child down to the object whose children are empty. All of them are named
    // N, so the count is 100 only if the search by name starts at the outermost.
    for (const Object* o = findObject("N"); o;
         o = o->children().empty() ? nullptr : o->children()[0])
        ++depth;
    EXPECT_EQ(depth, 100);
}

// The first object of the bad scene is valid and the second is not. An object named Half left over
// would show that loading had begun to change the world before the whole file was accepted.
TEST_F(SceneLoader, ARefusedSceneLeavesTheLoadedSceneAndNoStrayObjects) {
    ASSERT_TRUE(t.loadSceneText("Good", R"({"objects": [{"name": "Keeper"}]})"));
    std::string error;
    EXPECT_FALSE(t.loadSceneText(
        "Bad", R"({"objects": [{"name": "Half"}, {"components": [{"type": "Nope"}]}]})", &error));
    ASSERT_EQ(scenes::loaded().size(), 1u);
    EXPECT_EQ(scenes::loaded()[0].name, "Good");
    EXPECT_NE(findObject("Keeper"), nullptr);
    EXPECT_EQ(findObject("Half"), nullptr);
    // Counting all objects also catches leftovers that have no name, which the searches above
    // could not find.
    EXPECT_EQ(sceneObjects().size(), 1u);
}

// The mistake lies in the template and not in the scene that names it, so the message has to give
// the template's file and the place inside it. Both ways to use a template are tried: a field that
// holds one and an instance.
TEST_F(SceneLoader, ABadTemplateIsReportedWithItsOwnFile) {
    t.writeAsset("resources/Things/Broken.json",
                 R"({"name": "B", "components": [{"type": "Sample", "count": true}]})");
    std::string error;
    EXPECT_FALSE(t.loadSceneText(
        "S", R"({"objects": [{"components": [{"type": "Sample", "spawnable": "Things/Broken"}]}]})",
        &error));
    EXPECT_NE(error.find("Broken.json: /components/0/count: expected a whole number"),
              std::string::npos)
        << error;

    t.writeAsset("resources/Things/Undead.json",
                 R"({"name": "U", "components": [{"type": "EnemyHealth", "health": -1}]})");
    EXPECT_FALSE(t.loadSceneText("S", R"({"objects": [{"template": "Things/Undead"}]})", &error));
    // For an instance the message carries both places: where the scene names the template, and
    // what is wrong in the template's own file.
    EXPECT_NE(error.find("/objects/0/template: "), std::string::npos) << error;
    EXPECT_NE(error.find("Undead.json: /components/0/health: whole number below the limit of 0"),
              std::string::npos)
        << error;
}

// Without this check, reading such a template would never end, as each reading starts another. The
// template comes back to itself once through a Template field and once through a child that is an
// instance.
TEST_F(SceneLoader, ATemplateThatContainsItselfIsRefused) {
    t.writeAsset(
        "resources/Things/Loop.json",
        R"({"name": "L", "components": [{"type": "Sample", "spawnable": "Things/Loop"}]})");
    std::string error;
    EXPECT_FALSE(t.loadSceneText(
        "S", R"({"objects": [{"components": [{"type": "Sample", "spawnable": "Things/Loop"}]}]})",
        &error));
    EXPECT_NE(error.find("template 'Things/Loop' contains itself"), std::string::npos) << error;

    t.writeAsset("resources/Things/Nest.json",
                 R"({"name": "N", "children": [{"template": "Things/Nest"}]})");
    EXPECT_FALSE(t.loadSceneText("S", R"({"objects": [{"template": "Things/Nest"}]})", &error));
    EXPECT_NE(error.find("/objects/0/template: "), std::string::npos) << error;
    EXPECT_NE(error.find("/children/0/template: template 'Things/Nest' contains itself"),
              std::string::npos)
        << error;
}

// The paths named here look ordinary, with no ".." and no leading slash, so the text alone cannot
// show that they leave the folder. The loader has to follow the links to find out.
TEST_F(SceneLoader, PathsThatALinkLeadsOutOfTheAssetsFolderAreRefused) {
    namespace fs = std::filesystem;
    fs::path outside = t.dir() / "outside";
    fs::create_directories(outside);
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is linked to or copied.
    std::ofstream(outside / "Secret.json") << R"({"name": "Secret"})";
    std::ofstream(outside / "Scene.json") << R"({"objects": [{"name": "Secret"}]})";
    fs::copy_file(t.assets() / "resources" / "Things" / "Ball.json", outside / "Secret.png");
    fs::path things = t.assets() / "resources" / "Things";
    fs::create_symlink(outside / "Secret.json", things / "Secret.json");
    fs::create_symlink(outside / "Secret.png", things / "Secret.png");
    // A linked folder, where the file inside is a real one. Checking only the last part of a path
    // would miss this.
    fs::create_directory_symlink(outside, t.assets() / "resources" / "Elsewhere");
    // The link below needs its folder to exist, and no scene has been written yet in this test.
    // The call does nothing if the folder is there.
    fs::create_directories(t.assets() / "scenes");
    fs::create_symlink(outside / "Scene.json", t.assets() / "scenes" / "Linked.json");
    // A link that stays inside is followed.
    fs::create_symlink(things / "Ball.json", things / "Alias.json");

    // The template field and the texture field each take a resource path, and both have to apply
    // the same rule.
    const struct {
        const char* field;
        const char* path;
    } refused[] = {
        {"spawnable", "Things/Secret"},
        {"spawnable", "Elsewhere/Secret"},
        {"picture", "Things/Secret"},
    };
    for (const auto& c : refused) {
        std::string error;
        std::string json = std::string(R"({"objects": [{"components": [{"type": "Sample", ")") +
                           c.field + R"(": ")" + c.path + R"("}]}]})";
        EXPECT_FALSE(t.loadSceneText("S", json, &error)) << c.path;
        EXPECT_NE(error.find(std::string("/objects/0/components/0/") + c.field +
                             ": resource path '" + c.path + "' leads out of " +
                             t.assets().string() + " through a symbolic link"),
                  std::string::npos)
            << error;
    }
    std::string error;
    // Loads by name the scene file that is already in place, because the link itself is what is
    // tested. loadSceneText would supply a text of its own.
    EXPECT_FALSE(t.engine().scenes().loadNow("Linked", error));
    EXPECT_NE(error.find("Linked.json: leads out of"), std::string::npos) << error;
    EXPECT_EQ(findObject("Secret"), nullptr);
    EXPECT_TRUE(t.loadSceneText(
        "S", R"({"objects": [{"components": [{"type": "Sample", "spawnable": "Things/Alias"}]}]})",
        &error))
        << error;
}

// Chain/0 is the first level, so Chain/31 is the 32nd and Chain/32 the first one refused. Starting
// at Chain/20 reads 20 to 41, which is 22 levels, and loads.
TEST_F(SceneLoader, TemplatesThatNameTemplatesPastTheLimitAreRefused) {
    // Chain/0 names Chain/1, which names Chain/2, and so on: each is read inside the last.
    for (int i = 0; i <= 40; ++i)
        t.writeAsset("resources/Chain/" + std::to_string(i) + ".json",
                     R"({"name": "C", "components": [{"type": "Sample", "spawnable": "Chain/)" +
                         std::to_string(i + 1) + R"("}]})");
    // Ends the chain: Chain/40 names it and it names no other, so the shorter start at Chain/20
    // has everything it needs.
    t.writeAsset("resources/Chain/41.json", R"({"name": "End"})");
    std::string error;
    EXPECT_FALSE(t.loadSceneText(
        "S", R"({"objects": [{"components": [{"type": "Sample", "spawnable": "Chain/0"}]}]})",
        &error));
    EXPECT_NE(error.find("template 'Chain/32': templates name templates more than 32 deep"),
              std::string::npos)
        << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_TRUE(t.loadSceneText(
        "S", R"({"objects": [{"components": [{"type": "Sample", "spawnable": "Chain/20"}]}]})",
        &error))
        << error;
}

// The name becomes a file name in the scenes folder, so a parent step, an absolute path, a
// subfolder and an empty name are refused as names, with a message of their own.
TEST_F(SceneLoader, SceneNamesThatAreNotPlainNamesAreRefused) {
    for (const char* name : {"../x", "/etc/passwd", "a/b", ""}) {
        std::string error;
        EXPECT_FALSE(t.engine().scenes().loadNow(name, error)) << name;
        EXPECT_NE(error.find("not a scene name"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace rs
