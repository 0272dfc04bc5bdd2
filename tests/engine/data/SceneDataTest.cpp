/*
 * Loads scenes, templates and assets written as JSON and checks the objects, references and call
 * lists that come out, or the error that names the faulty place. A few small components are
 * registered by registerTestTypes, ContentDir writes the content files a test needs, and a
 * TestRuntime built from both loads the scene text. The templates and assets that a scene uses
 * must be written before that scene is loaded. Failure tests look for a fragment of the DataError
 * text or of the runtime's log, and some also check that the running scene is left as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/ActionList.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/TypeBuilder.h"
#include "engine/data/SceneLoader.h"
#include "tests/support/TestRuntime.h"

using namespace gh;

namespace {

// The asset type behind Switch::speed. An asset file names it in its "type" key, and a file with
// another type is refused for that field.
struct Tunable {
    float value = 0;
};

// The receiving end of the wired calls. Each operation leaves its argument in a field of its own,
// so a test can tell which overload ran and what value reached it.
struct Door : Component {
    int opened = 0;
    float lastSpeed = 0;
    std::string lastText;
    Ref<SceneObject> lastObject;
    Vec3 lastPos;
    void Open() { ++opened; }
    // Registered under the same operation name as Open. It does not touch opened, which lets a
    // test tell the two overloads apart.
    void OpenAt(float speed) { lastSpeed = speed; }
    void Say(const std::string& t) { lastText = t; }
    void Take(SceneObject* o) { lastObject = o; }
    void MoveTo(Vec3 p) { lastPos = p; }
};

enum class Dir { up = 0, down = 1 };

// Has one field for each kind of data the loader must convert: call lists, references to a
// component and to objects, an asset, a list of references, an enum, a colour and a layer mask.
struct Switch : Component {
    ActionList OnPress;
    ObjectActionList OnEnterGO;
    Ref<Door> door;
    Ref<SceneObject> required;
    AssetRef<Tunable> speed;
    std::vector<Ref<SceneObject>> waypoints;
    Dir dir = Dir::up;
    Color tint;
    LayerMask mask;
    int presses = 0;  // run-time state
};

// Fires its own list when called: a wiring loop in data.
struct Echo : Component {
    ActionList OnEcho;
    void Ping() { OnEcho.fire(); }
};

// Makes objects from a template field.
struct Spawner : Component {
    TemplateRef thing;
    SceneObject* Spawn() { return &scene().instantiate(thing, {3, 4, 0}, {0, 0, 90}); }
};

// The strings given here are the names that the JSON in these tests uses. They need not match the
// C++ names, and changing one breaks the scenes and expected messages that mention it.
void registerTestTypes(Registry& r) {
    r.asset<Tunable>("Tunable").field("value", &Tunable::value);
    // Two operations share the name Open, and the arguments in the data decide between them: a
    // call without args reaches Door::Open, one with [3] reaches Door::OpenAt.
    r.component<Door>("Door")
        .op("Open", &Door::Open)
        .op("Open", &Door::OpenAt)
        .op("Say", &Door::Say)
        .op("Take", &Door::Take)
        .op("MoveTo", &Door::MoveTo);
    // Only required carries kRequired, so the other fields may be left out of a scene. presses
    // goes through state instead of field, which makes the loader refuse it in authored data.
    r.component<Switch>("Switch")
        .field("OnPress", &Switch::OnPress)
        .field("OnEnterGO", &Switch::OnEnterGO)
        .field("door", &Switch::door)
        .field("required", &Switch::required, kRequired)
        .field("speed", &Switch::speed)
        .field("waypoints", &Switch::waypoints)
        .field("dir", &Switch::dir)
        .field("tint", &Switch::tint)
        .field("mask", &Switch::mask)
        .state("presses", &Switch::presses);
    r.component<Echo>("Echo").field("OnEcho", &Echo::OnEcho).op("Ping", &Echo::Ping);
    // Spawn is not registered as an operation, so data cannot call it; the tests call it directly
    // from C++.
    r.component<Spawner>("Spawner").field("thing", &Spawner::thing);
}

// A content folder of its own for each test, under the test temp directory. The name has to differ
// between tests, because the constructor deletes whatever is already there.
struct ContentDir {
    std::filesystem::path dir;
    explicit ContentDir(const std::string& name)
        : dir(std::filesystem::path(::testing::TempDir()) / name) {
        // Clears files left by an earlier run, which could otherwise make a file that should be
        // missing exist. Nothing happens if the folder is not there yet.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The order of the layers matters: Ground is at index 1 and Player at index 2, and the
        // mask bits checked later follow from that.
        write("project.json", R"({"layers": ["Default", "Ground", "Player"]})");
    }
    void write(const std::string& path, const std::string& text) {
        // Creates templates/ or assets/ on first use, since opening an output file does not create
        // its folder. The temporary stream closes at the end of its statement, so the text is on
        // disk before a runtime reads it.
        std::filesystem::create_directories((dir / path).parent_path());
        std::ofstream(dir / path) << text;
    }
};

}  // namespace

// Follows one scene from JSON to bound fields and then to fired calls. The same list is fired
// twice, the second time with its main target destroyed and a run-time call added.
TEST(SceneData, ActionListsBindOnceAndFireInOrder) {
    ContentDir content("data-actions");
    content.write("assets/speed.json", R"({"type": "Tunable", "value": 2.5})");
    test::TestRuntime rt(registerTestTypes, content.dir.string());
    rt.load(R"({"objects": [
      {"id": "door", "components": [{"type": "Door"}]},
      {"id": "p1"}, {"id": "p2"},
      {"id": "switch", "components": [{"type": "Switch", "required": "#p1", "door": "#door",
        "speed": "assets/speed.json", "waypoints": ["#p1", "#p2"], "dir": 1, "tint": "#ff000080",
        "mask": ["Ground", "Player"],
        "OnPress": [
          {"target": "#door", "call": "Door.Open"},
          {"target": "#door", "call": "Door.Open", "args": [3]},
          {"target": "#door", "call": "Door.Say", "args": ["hello"]},
          {"target": "#door", "call": "Door.Take", "args": ["#p2"]},
          {"target": "#door", "call": "Door.MoveTo", "args": [[1, 2]]},
          {"target": "#p1", "call": "SceneObject.SetActive", "args": [false]}],
        "OnEnterGO": [{"target": "#door", "call": "Door.Take"}]}]}]})");
    auto* sw = rt.object("switch").getComponent<Switch>();
    auto* door = rt.object("door").getComponent<Door>();
    EXPECT_EQ(sw->door.get(), door);
    EXPECT_FLOAT_EQ(sw->speed->value, 2.5f);
    ASSERT_EQ(sw->waypoints.size(), 2u);
    EXPECT_EQ(sw->waypoints[1].get(), &rt.object("p2"));
    EXPECT_EQ(sw->dir, Dir::down);
    // The last two hex digits of #ff000080 are the alpha: 0x80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(sw->tint.a, 128 / 255.0f, 1e-6);
    // Each named layer sets the bit of its index: Ground gives 1 << 1 and Player 1 << 2, together
    // 0b110.
    EXPECT_EQ(sw->mask.bits, 0b110u);

    sw->OnPress.fire();
    // One and not two, although the list has two calls named Door.Open: the second has an argument
    // and went to OpenAt.
    EXPECT_EQ(door->opened, 1);
    EXPECT_FLOAT_EQ(door->lastSpeed, 3);  // an int argument fits a float parameter
    EXPECT_EQ(door->lastText, "hello");
    EXPECT_EQ(door->lastObject.get(), &rt.object("p2"));
    // The data gave only [1, 2]; the missing z becomes 0.
    EXPECT_EQ(door->lastPos, Vec3(1, 2, 0));
    EXPECT_FALSE(rt.object("p1").activeSelf());
    sw->OnEnterGO.fire(&rt.object("door"));  // no fixed args: receives the event's object
    EXPECT_EQ(door->lastObject.get(), &rt.object("door"));

    // Calls added at run time go after the bound ones; a destroyed target is skipped.
    int extra = 0;
    sw->OnPress.add([&] { ++extra; });
    // Five of the six bound calls target the door. A frame runs between its removal and the second
    // firing, so the list meets references whose object is gone.
    rt->scene()->destroy(rt.object("door"));
    rt.frames(1);
    sw->OnPress.fire();
    // The added call was not there for the first firing and runs once in the second, which shows
    // that the list goes on past its dead targets instead of stopping at the first.
    EXPECT_EQ(extra, 1);
    EXPECT_TRUE(rt->log().contains("target was destroyed"));
}

// Ping fires OnEcho, whose only entry calls Ping on the same object, so without a guard the
// recursion would not end. Ping has to return normally here, with the error in the log and not
// thrown.
TEST(SceneData, AWiringLoopStopsWithAnErrorNamingTheList) {
    test::TestRuntime rt(registerTestTypes);
    rt.load(R"({"objects": [{"id": "echo", "components": [{"type": "Echo",
        "OnEcho": [{"target": "#echo", "call": "Echo.Ping"}]}]}]})");
    rt.object("echo").getComponent<Echo>()->Ping();
    EXPECT_TRUE(
        rt->log().contains("Test.json: object 'echo', component Echo, field OnEcho fires itself"));
}

// Each row holds one broken scene and a piece of the message it must produce. The rows share the
// content files written first but not a runtime.
TEST(SceneData, BadScenesAreRejectedWithMessagesNamingWhere) {
    ContentDir content("data-bad");
    // Its child places the same template again, so expanding it would never end without a limit on
    // depth.
    content.write("templates/loop.json",
                  R"({"id": "l", "children": [{"template": "templates/loop.json"}]})");
    // The text stops after a comma, where the parser wants the next key. That gives the "expected
    // string literal" message, to which the loader adds which object placed the template.
    content.write("templates/broken.json", R"({"id": "x", )");
    content.write("templates/badlayer.json", R"({"id": "t", "layer": "Water"})");
    // A slash separates ids in an object path such as a/b, so an id containing one would make
    // paths ambiguous.
    content.write("templates/badid.json", R"({"id": "a/b"})");
    content.write("assets/wrong.json", R"({"type": "Other", "value": 1})");
    content.write(
        "templates/badfield.json",
        R"({"id": "t", "children": [{"id": "k", "components": [{"type": "Door", "x": 1}]}]})");
    // Broken one step further down: a template field of a template names a missing file.
    content.write(
        "templates/spawnsabsent.json",
        R"({"id": "s", "components": [{"type": "Spawner", "thing": "templates/absent.json"}]})");
    struct Case {
        const char* json;
        const char* fragment;
    };
    const Case cases[] = {
        {R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})",
         "Bad.json: object 'a': unknown component type \"Nope\""},
        {R"({"objects": [{"id": "a", "components": [{"type": "Switch", "required": "#a", "colour": 1}]}]})",
         "object 'a', component Switch: unknown field \"colour\""},
        {R"({"objects": [{"id": "a", "components": [{"type": "Switch", "required": "#a", "presses": 3}]}]})",
         "Bad.json: object 'a', component Switch, field presses: run-time state, not "
         "authored data"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Switch", "required": "#a", "dir": "up"}]}]})",
         "component Switch, field dir: expected an integer, got a string"},
        {R"({"objects": [{"id": "a", "children": [{"id": "b", "components": [{"type": "Switch", "required": "#nowhere"}]}]}]})",
         "object 'a/b', component Switch, field required: reference \"#nowhere\" names no object"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Switch"}]}]})",
         "component Switch, field required: required reference is missing"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Switch", "required": "#a", "door": "#a"}]}]})",
         "field door: object \"#a\" has no Door"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Switch", "required": "#a",
            "OnPress": [{"target": "#a", "call": "Door.Open"}]}]}]})",
         "field OnPress[0]: object \"#a\" has no Door"},
        {R"({"objects": [{"id": "d", "components": [{"type": "Door"}]}, {"id": "a", "components": [{"type": "Switch",
            "required": "#a", "OnPress": [{"target": "#d", "call": "Door.Fly"}]}]}]})",
         "Door has no operation \"Fly\""},
        {R"({"objects": [{"id": "d", "components": [{"type": "Door"}]}, {"id": "a", "components": [{"type": "Switch",
            "required": "#a", "OnPress": [{"target": "#d", "call": "Door.Say", "args": [1]}]}]}]})",
         "arguments [1] do not fit Door.Say(string)"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Switch", "required": "#a", "speed": "assets/none.json"}]}]})",
         "field speed: assets/none.json: file not found"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Switch", "required": "#a", "speed": "assets/wrong.json"}]}]})",
         "assets/wrong.json: is a Other, expected a Tunable"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Switch", "required": "#a", "speed": "../../etc/passwd"}]}]})",
         "leaves the content folder"},
        {R"({"objects": [{"id": "a", "layer": "Water"}]})",
         "object 'a', field layer: unknown layer \"Water\""},
        {R"({"objects": [{"id": "a"}, {"id": "a"}]})",
         "two objects with the id \"a\" at the top level"},
        {R"({"objects": [{"template": "templates/loop.json"}]})", "templates nest too deep"},
        {R"({"objects": [{"id": "a"}, {"id": "b", "children": [{"template": "templates/broken.json"}]}]})",
         "expected string literal (placed by Bad.json: object 'b')"},
        {R"({"objects": [{"id": "a"}, {"template": "templates/badlayer.json"}]})",
         "templates/badlayer.json: object 't', field layer: unknown layer \"Water\""},
        {R"({"objects": [{"id": "a"}, {"template": "templates/badid.json"}]})",
         "templates/badid.json: id \"a/b\" may not contain '/'"},
        {R"({"objects": [{"id": "a"}, {"id": "b", "colour": 1}]})",
         "Bad.json: unknown key \"colour\" in an object"},
        {R"({"objects": [{"template": "templates/absent.json"}]})",
         "templates/absent.json: file not found"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Spawner", "thing": "templates/absent.json"}]}]})",
         "Bad.json: object 'a', component Spawner, field thing: templates/absent.json: file not "
         "found"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Spawner", "thing": "templates/badfield.json"}]}]})",
         "field thing: templates/badfield.json: object 't/k', component Door: unknown field \"x\""},
        {R"({"objects": [{"id": "a", "components": [{"type": "Spawner", "thing": "templates/spawnsabsent.json"}]}]})",
         "field thing: templates/spawnsabsent.json: object 's', component Spawner, field thing: "
         "templates/absent.json: file not found"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Spawner", "thing": 3}]}]})",
         "field thing: expected a template path, got an integer"},
        {"{\n  \"objects\": [\n    {\"id\": \"a\",}\n  ]\n}",
         "Bad.json: parse error at line 3, column 16"},
        {R"({"things": []})", "unknown key \"things\""},
    };
    for (const Case& c : cases) {
        // A new runtime for each row, so that nothing from one failed load can influence the next.
        test::TestRuntime rt(registerTestTypes, content.dir.string());
        try {
            SceneLoader::loadSceneText(*rt, c.json, "Bad.json", "Bad");
            // Reached only if the load did not throw. It records a failure without leaving the
            // loop, so the remaining rows still run.
            ADD_FAILURE() << "loaded: " << c.json;
        } catch (const DataError& e) {
            // Looks for the fragment anywhere in the message, so a row need not repeat the file
            // and object that come before it.
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos)
                << "message: " << e.what() << "\nexpected: " << c.fragment;
        }
    }
}

// Small files can describe huge scenes, and nested data can exhaust the stack. Both must end in a
// DataError with the limit in its text.
TEST(SceneData, DeepOrExplodingDataEndsInAMessage) {
    ContentDir content("data-bounds");
    // Five templates, each placing the next ten times: 100,000 objects.
    for (int t = 0; t < 5; ++t) {
        // Builds ten entries such as {"id": "c0", "template": "templates/f1.json"}, with a comma
        // before each one but the first. File f0 places f1, f1 places f2, and so on up to f4,
        // which places the leaf f5.
        std::string children;
        for (int i = 0; i < 10; ++i)
            children += std::string(i ? ", " : "") + R"({"id": "c)" + std::to_string(i) +
                        R"(", "template": "templates/f)" + std::to_string(t + 1) + R"(.json"})";
        content.write("templates/f" + std::to_string(t) + ".json",
                      R"({"id": "f", "children": [)" + children + "]}");
    }
    content.write("templates/f5.json", R"({"id": "leaf"})");
    std::string deep;
    // 200 wrappers and the innermost object make 201 nested objects, above the limit of 128. Each
    // wrapper costs two JSON levels, an object and an array, so with the outer two the text is 403
    // levels deep. That stays under the parser's limit of 512, and the object limit is the one
    // that answers.
    for (int i = 0; i < 200; ++i) deep += R"({"id": "n", "children": [)";
    deep += R"({"id": "n"})";
    for (int i = 0; i < 200; ++i) deep += "]}";
    const std::pair<std::string, std::string> cases[] = {
        {R"({"objects": [{"template": "templates/f0.json"}]})",
         "more than 50000 objects in one load"},
        {R"({"objects": [)" + deep + "]}", "objects nest more than 128 levels deep"},
    };
    for (const auto& [json, fragment] : cases) {
        test::TestRuntime rt(registerTestTypes, content.dir.string());
        try {
            SceneLoader::loadSceneText(*rt, json, "Big.json", "Big");
            ADD_FAILURE() << "loaded: " << fragment;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
        }
    }
}

// The root of the template is valid and only its child lacks the required reference, so the
// failure comes from deeper inside the template. Neither the objects nor the components of the
// part that was valid may remain.
TEST(SceneData, AFailedTemplateLeavesTheSceneAsItWas) {
    ContentDir content("data-tpl-fail");
    content.write(
        "templates/bad.json",
        R"({"id": "t", "components": [{"type": "Door"}], "children": [{"id": "k", "components": [{"type": "Switch"}]}]})");
    test::TestRuntime rt(registerTestTypes, content.dir.string());
    rt.load(R"({"objects": [{"id": "keep", "components": [{"type": "Door"}]}]})");
    // Taken before the attempt, as the counts to which the scene must return.
    const size_t objects = rt->scene()->objects().size(), comps = rt->scene()->components().size();
    EXPECT_THROW(SceneLoader::instantiate(*rt->scene(), "templates/bad.json", {}, {}), DataError);
    EXPECT_EQ(rt->scene()->objects().size(), objects);
    EXPECT_EQ(rt->scene()->components().size(), comps);
    // Runs frames after the failure, so that a leftover entry in a list the scene walks would have
    // a chance to show.
    rt.frames(2);
}

// Loading has to check the template that a field names without adding its objects to the scene.
// Spawn then makes the real instance.
TEST(SceneData, ATemplateFieldIsCheckedAtLoadAndInstantiatesWhereAsked) {
    ContentDir content("data-tpl-field");
    // A template that names itself: checked once, not for ever.
    content.write("templates/thing.json", R"({"id": "thing", "components": [{"type": "Door"},
        {"type": "Spawner", "thing": "templates/thing.json"}], "children": [{"id": "part"}]})");
    test::TestRuntime rt(registerTestTypes, content.dir.string());
    rt.load(R"({"objects": [{"id": "s", "components": [{"type": "Spawner",
        "thing": "templates/thing.json"}]}, {"id": "none", "components": [{"type": "Spawner"}]}]})");
    ASSERT_EQ(rt->scene()->objects().size(), 2u);  // the check left nothing behind
    EXPECT_EQ(rt->scene()->components().size(), 2u);
    rt.frames(2);  // nor in any per-frame list
    // A template field left out of the data is empty and tests as false; it is not an error at
    // load.
    EXPECT_FALSE(rt.object("none").getComponent<Spawner>()->thing);

    // Spawn passes position (3, 4, 0) and rotation (0, 0, 90), which must end up on the root of
    // the new instance.
    SceneObject* made = rt.object("s").getComponent<Spawner>()->Spawn();
    EXPECT_EQ(made->id(), "thing");
    EXPECT_EQ(made->position(), Vec3(3, 4, 0));
    EXPECT_EQ(made->localRotation(), Vec3(0, 0, 90));
    ASSERT_NE(made->findChild("part"), nullptr);
    EXPECT_EQ(made->getComponent<Spawner>()->thing.path, "templates/thing.json");
    // Instantiating an empty template field is a mistake in the calling code and not in the data,
    // hence logic_error and not DataError.
    EXPECT_THROW(rt.object("none").getComponent<Spawner>()->Spawn(), std::logic_error);
}

// A placement can give a list longer or shorter than the template's. The placement's list must
// replace the old one whole, with no template entries left over, while fields it does not mention
// keep the template's value.
TEST(SceneData, APlacementReplacesTheTemplatesReferencesWhateverTheirLength) {
    ContentDir content("data-tpl-override");
    const char* tpl = R"({"id": "t", "components": [{"type": "Door"},
        {"type": "Switch", "required": "#", "door": "#", "waypoints": WAYPOINTS}],
        "children": [{"id": "p"}]})";
    // Fills the placeholder with a list. The search is case-sensitive, so it finds WAYPOINTS and
    // passes over the "waypoints" key before it; 9 is the length of the placeholder.
    auto withWaypoints = [&](const std::string& list) {
        std::string s = tpl;
        return s.replace(s.find("WAYPOINTS"), 9, list);
    };
    content.write("templates/one.json", withWaypoints(R"(["#p"])"));
    content.write("templates/three.json", withWaypoints(R"(["#p", "#", "#p"])"));
    test::TestRuntime rt(registerTestTypes, content.dir.string());
    // longer goes from one waypoint to eight and shorter from three to one. "#w" names an object
    // of the scene, which the templates do not contain, so the placement's references must be
    // looked up in the scene.
    rt.load(R"({"objects": [{"id": "w"},
      {"id": "longer", "template": "templates/one.json", "components": [{"type": "Switch",
        "waypoints": ["#w", "#w", "#w", "#w", "#w", "#w", "#w", "#w"]}]},
      {"id": "shorter", "template": "templates/three.json", "components": [{"type": "Switch",
        "waypoints": ["#w"], "door": null}]}]})");
    SceneObject* w = &rt.object("w");
    auto* longer = rt.object("longer").getComponent<Switch>();
    ASSERT_EQ(longer->waypoints.size(), 8u);
    for (auto& p : longer->waypoints) EXPECT_EQ(p.get(), w);
    // The placement does not mention door, so the template's "#" still holds and leads to the Door
    // on the placed object itself.
    EXPECT_EQ(longer->door.get(), rt.object("longer").getComponent<Door>());  // kept
    auto* shorter = rt.object("shorter").getComponent<Switch>();
    ASSERT_EQ(shorter->waypoints.size(), 1u);
    EXPECT_EQ(shorter->waypoints[0].get(), w);
    EXPECT_EQ(shorter->door.get(), nullptr);  // the placement's null wins
}

// Three layers describe the same button: the panel creates it, the dialog sets dir and the scene
// sets OnPress. Entries are matched by id on the way down, and references are resolved from the
// layer that wrote them.
TEST(SceneData, APlacementAddsToTheChildrenOfItsTemplatesByIdInItsOwnScope) {
    ContentDir content("data-tpl-children");
    // A button deep inside a panel template, which a dialog template places in turn.
    content.write("templates/panel.json", R"({"id": "panel", "components": [{"type": "Door"}],
        "children": [{"id": "row", "children": [{"id": "ok", "components": [{"type": "Switch",
          "required": "#", "OnPress": [{"target": "#", "call": "Door.Open"}]}]}]}]})");
    // The panel is placed without an id of its own and keeps the id from its template, which is
    // why later paths read dialog/panel.
    content.write("templates/dialog.json", R"({"id": "dialog", "children": [
        {"template": "templates/panel.json", "children": [{"id": "row", "children": [
          {"id": "ok", "components": [{"type": "Switch", "dir": 1}]}]}]}]})");
    test::TestRuntime rt(registerTestTypes, content.dir.string());
    // The scene's entries reach through both templates by id. They switch row off, replace the
    // button's call list and add a new child named extra.
    rt.load(R"({"objects": [{"id": "level", "components": [{"type": "Door"}]},
      {"template": "templates/dialog.json", "children": [{"id": "panel", "children": [
        {"id": "row", "active": false, "children": [
          {"id": "ok", "components": [{"type": "Switch", "OnPress": [
            {"target": "#dialog/panel", "call": "Door.Open"}, {"target": "#level", "call": "Door.Open"}]}]},
          {"id": "extra"}]}]}]}]})");
    SceneObject& ok = rt.object("dialog/panel/row/ok");
    // The three layers each list a Switch for this object; they must end up as one component.
    ASSERT_EQ(ok.components().size(), 1u) << "merged, not added";
    auto* sw = ok.getComponent<Switch>();
    EXPECT_EQ(sw->dir, Dir::down) << "the dialog's own addition is kept";
    EXPECT_EQ(sw->required.get(), &rt.object("dialog/panel")) << "the panel's link is kept";
    sw->OnPress.fire();
    // The panel's own list also opened this door. A count of one shows that the scene's list
    // replaced it; had the two been joined, the door would have opened twice.
    EXPECT_EQ(rt.object("dialog/panel").getComponent<Door>()->opened, 1);
    EXPECT_EQ(rt.object("level").getComponent<Door>()->opened, 1) << "reached from the scene";
    EXPECT_FALSE(rt.object("dialog/panel/row").activeSelf());
    // The merged ok and the added extra; a failed match by id would have given a second ok.
    EXPECT_EQ(rt.object("dialog/panel/row").children().size(), 2u);
    EXPECT_NE(rt.scene().findByPath("dialog/panel/row/extra"), nullptr);

    // An entry that names a template's child but places a template is a second object.
    try {
        rt.load(R"({"objects": [{"template": "templates/panel.json", "children": [
          {"id": "row", "template": "templates/panel.json"}]}]})");
        ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("two objects with the id \"row\" under 'panel'"),
                  std::string::npos)
            << e.what();
    }
}

// A scene change that fails while the game runs is logged and not thrown, and the current scene
// goes on. The frame after each request gives the runtime the chance to carry it out.
TEST(SceneData, LoadingAMissingSceneAtRunTimeKeepsTheCurrentOne) {
    test::TestRuntime rt(registerTestTypes);
    rt.load(R"({"objects": [{"id": "a"}]})", "Here");
    rt->loadScene("NoSuchScene");
    rt.frames(1);
    EXPECT_EQ(rt->scene()->name(), "Here");
    EXPECT_TRUE(rt->log().contains("scenes/NoSuchScene.json: no such scene"));
    // A name with path parts is refused as a name, with a different message from that of a scene
    // that does not exist.
    rt->loadScene("../secrets");
    rt.frames(1);
    EXPECT_TRUE(rt->log().contains("is not a scene name"));
}

// check returns a list of complaints, empty for a consistent registry. The same registry is then
// given one bad field, and exactly one complaint must appear.
TEST(SceneData, TheRegistryIsConsistent) {
    test::TestRuntime rt(registerTestTypes);
    EXPECT_EQ(rt->registry().check(), std::vector<std::string>{});
    // A field that says neither authored nor state (built by hand, not through TypeBuilder).
    TypeInfo& last = *rt->registry().types().back();
    FieldInfo& legacy = last.fields.emplace_back();
    legacy.name = "legacy";
    // Does nothing, but gives the field a writer, so that the missing authored or state mark is
    // the only complaint expected.
    legacy.write = [](const void*, Json&, const Registry&) {};
    EXPECT_EQ(rt->registry().check(),
              std::vector<std::string>{last.name + ".legacy: neither authored nor state"});
    EXPECT_THROW(rt->registry().component<Door>("Door2"), std::logic_error);  // same C++ type
    EXPECT_THROW(rt->registry().component<Echo>("Door"), std::logic_error);   // same name
}
