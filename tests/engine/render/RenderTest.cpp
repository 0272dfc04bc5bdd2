/*
 * Renders small scenes without a window, saves a screenshot and compares chosen pixels with the
 * colours the scene should give. A picture test builds a content folder, loads scene text, turns
 * headless drawing on, runs a frame and reads the PNG back through world coordinates. The folder
 * must outlive the runtime that loads from it, so each test declares the art first. The later
 * tests draw nothing: they change sprites and sorting layers at run time, and check what bad scene
 * or project data is answered with.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/ArtFixture.h"
#include "tests/support/TestRuntime.h"

using namespace gh;
using test::Rgba;

namespace {

constexpr Rgba kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255},
    kGreen{0, 255, 0, 255}, kYellow{255, 255, 0, 255};

// A sheet of 2x2-unit squares at 8 pixels per unit: red, blue, white, and "lr", green on
// its left half and yellow on its right, to tell flips and turns apart. (The software
// renderer's triangles sample textures of a few pixels poorly, so the squares are 16 wide.)
test::ArtFixture makeArt(const std::string& name) {
    // The fixture owns the folder on disk and deletes it in its destructor, so exactly one object
    // may hold the path at a time.
    test::ArtFixture art(name);
    // At 8 pixels per unit, each 16-pixel square of this 64x16 image covers 2x2 units of the
    // world. In "lr", which starts at x = 48, the colour changes at x = 56, the middle of the
    // square.
    art.png("art/test.png", 64, 16, [](int x, int) {
        if (x < 16) return kRed;
        if (x < 32) return kBlue;
        if (x < 48) return Rgba{255, 255, 255, 255};
        return x < 56 ? kGreen : kYellow;
    });
    art.file("art/test.sheet.json", R"({ "image": "test.png", "pixelsPerUnit": 8, "sprites": {
        "red": { "rect": [0, 0, 16, 16] }, "blue": { "rect": [16, 0, 16, 16], "pivot": [0.5, 0.5] },
        "white": { "rect": [32, 0, 16, 16] }, "lr": { "rect": [48, 0, 16, 16] } } })");
    // This sprite has no "rect". The file lies in every folder made here, yet does no harm to the
    // other tests, since only the load error test refers to it.
    art.file("art/bad.sheet.json",
             R"({ "image": "test.png", "sprites": { "a": { "pivot": [0, 0] } } })");
    // Copying is deleted, so the fixture is either built in place or moved out. A move clears the
    // source's path, which keeps the dying local from deleting the folder the caller is about to
    // use.
    return art;
}

// Builds one scene object with a SpriteRenderer. `extra` is raw JSON spliced in after a comma, so
// it must hold at least one field, such as "flipX": true. The result has no trailing comma;
// callers put the separators between objects themselves.
std::string sprite(const std::string& id, float x, float y, const std::string& extra) {
    return R"({ "id": ")" + id + R"(", "position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(], "components": [ { "type": "SpriteRenderer", )" + extra +
           " } ] }";
}

}  // namespace

// One frame covers all the cases: the objects stand apart on a grid, so each pixel read belongs to
// one object, or to one pair that overlaps on purpose.
TEST(Render, ScreenshotShowsColoursFlipsTurnsAndSortingOrder) {
    test::ArtFixture art = makeArt("render-shot");
    test::TestRuntime rt({}, art.dir());
    // The string is left open after the '#': each use adds the sprite's name and the closing
    // quote, as in sheet + R"(lr")".
    const std::string sheet = R"("sprite": "art/test.sheet.json#)";
    rt.load(R"({"objects": [
        { "id": "cam", "position": [0, 0, -10], "components": [
            { "type": "Camera", "orthographicSize": 5, "backgroundColor": [0, 0, 0, 1] } ] },
        )" + sprite("lr", -6, 2, sheet + R"(lr")") +
            ",\n" + sprite("lrFlipped", -6, -2, sheet + R"(lr", "flipX": true)") + ",\n" +
            sprite("redOnTop", -2, 2, sheet + R"(red", "sortingOrder": 1)") + ",\n" +
            sprite("blueBelow", -2, 2, sheet + R"(blue", "sortingOrder": 0)") + ",\n" +
            sprite("redForeground", -2, -2, sheet + R"(red", "sortingLayer": "Foreground")") +
            ",\n" + sprite("blueDefault", -2, -2, sheet + R"(blue", "sortingOrder": 10)") + ",\n" +
            sprite("tinted", 2, 2, sheet + R"(white", "color": [0, 1, 0, 0.5])") + ",\n" +
            R"({ "id": "coin", "position": [2, -2], "rotation": [0, 60, 0], "components": [
                { "type": "SpriteRenderer", )" +
            sheet + R"(red" } ] },
            { "id": "turned", "position": [6, 2], "rotation": [0, 0, 90], "components": [
                { "type": "SpriteRenderer", )" +
            sheet + R"(lr" } ] },
            { "id": "big", "position": [6, -2], "scale": [0.5, 0.5, 1], "children": [
                { "id": "child", "position": [0, 0], "scale": [2, 1, 1], "components": [
                    { "type": "SpriteRenderer", )" +
            sheet + R"(blue" } ] } ] },
        )" + sprite("farAway", 100, 0, sheet + R"(red")") +
            "]}");

    // The service belongs to the runtime, so the pointer is good only while `rt` lives.
    auto* render = rt->service<RenderService>();
    ASSERT_NE(render, nullptr);
    render->setDrawHeadless(true);
    rt.frames(1);
    // The ten are two "lr", two overlapping red and blue pairs, the tinted one, the coin, the
    // turned one and the child. "big" has no renderer of its own, and "farAway" at x = 100 lies
    // well past the view's edge at about 8.9.
    EXPECT_EQ(render->stats().sprites, 10) << "everything on screen, nothing off it";
    const auto file = std::filesystem::path(art.dir()) / "shot.png";
    ASSERT_TRUE(render->screenshot(file));

    test::Picture shot(file);
    ASSERT_EQ(shot.width(), 1280);
    ASSERT_EQ(shot.height(), 720);
    struct Case {
        const char* what;
        float x, y;
        Rgba expected;
    };
    // Worked positions: the coin is 2 units wide, and cos 60 is 0.5, so it spans x 1.5 to 2.5:
    // 2.25 hits it, 2.75 misses. The child's scale is 0.5 * 2 = 1 across and 0.5 * 1 = 0.5 up, so
    // it spans x 5 to 7 and y -2.5 to -1.5. White tinted green at alpha 0.5 over black gives
    // 127.5, hence 128.
    const Case cases[] = {
        {"background", 0, 0, kBlack},
        {"unflipped left half", -6.5f, 2, kGreen},
        {"unflipped right half", -5.5f, 2, kYellow},
        {"flipped left half", -6.5f, -2, kYellow},
        {"flipped right half", -5.5f, -2, kGreen},
        {"higher sorting order on top", -2, 2, kRed},
        {"later sorting layer on top of a higher order", -2, -2, kRed},
        {"colour multiplies, alpha blends", 2, 2, {0, 128, 0, 255}},
        {"turned 60 degrees about y: half as wide", 2.25f, -2, kRed},
        {"outside the squashed width", 2.75f, -2, kBlack},
        {"turned 90 degrees about z: left half below", 6, 1.5f, kGreen},
        {"turned 90 degrees about z: right half above", 6, 2.5f, kYellow},
        {"scale through the parent: as wide", 6.9f, -2, kBlue},
        {"scale through the parent: half as high", 6, -2.75f, kBlack},
    };
    // EXPECT rather than ASSERT, so one wrong pixel does not hide the results of the other cases.
    for (const Case& c : cases)
        EXPECT_TRUE(test::near(shot.atWorld(c.x, c.y), c.expected)) << c.what;
}

// The software renderer would work over the whole extent of each triangle, gigabytes of it:
// what reaches it is cut to the view, with the picture where it was.
TEST(Render, ASpriteScaledFarPastTheViewIsCutToIt) {
    test::ArtFixture art = makeArt("render-huge");
    test::TestRuntime rt({}, art.dir());
    // Its halves are 1024 units wide; the view, 18 units wide, sees one of them from afar.
    struct Case {
        const char* what;
        // Raw JSON fields spliced into the object, without a comma at the end, because the scene
        // text goes on with one.
        const char* placement;
        Rgba expected;
    } cases[] = {
        {"the view on its left half", R"("position": [200, 0])", kGreen},
        {"the view on its right half", R"("position": [-200, 0])", kYellow},
        {"turned a quarter, the view above", R"("position": [0, -200], "rotation": [0, 0, 90])",
         kYellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sprite is 2 * 1024 = 2048 units wide. Placed at x = 200 it spans -824 to 1224 with
        // its colour change at 200, so the whole view lies in the green left half. Each case loads
        // into the same runtime, and the count of one sprite below shows that the previous scene
        // is gone.
        rt.load(R"({"objects": [
            { "id": "cam", "position": [0, 0, -10], "components": [
                { "type": "Camera", "orthographicSize": 5, "backgroundColor": [0, 0, 0, 1] } ] },
            { "id": "huge", )" +
                std::string(c.placement) + R"(, "scale": [1024, 1024, 1], "components": [
                { "type": "SpriteRenderer", "sprite": "art/test.sheet.json#lr" } ] } ]})");
        auto* render = rt->service<RenderService>();
        render->setDrawHeadless(true);
        rt.frames(1);
        EXPECT_EQ(render->stats().sprites, 1);
        const auto file = std::filesystem::path(art.dir()) / "huge.png";
        ASSERT_TRUE(render->screenshot(file));
        test::Picture shot(file);
        // The centre and two opposite corners: (-8.8, 4.9) becomes pixel (6, 7) and (8.8, -4.9)
        // becomes (1273, 712), both just inside the 1280x720 picture. Colour at the corners shows
        // that the cut does not fall short of the view.
        for (Vec2 at : {Vec2{0, 0}, Vec2{-8.8f, 4.9f}, Vec2{8.8f, -4.9f}})
            EXPECT_TRUE(test::near(shot.atWorld(at.x, at.y), c.expected)) << at.x << ", " << at.y;
    }
}

// At 65.45 pixels a unit, sprite edges fall between pixels; a 3x3 block of squares laid edge to
// edge must stay one solid block wherever the camera stands.
TEST(Render, SpritesLaidEdgeToEdgeShowNoSeamsAtAnyCameraPosition) {
    test::ArtFixture art = makeArt("render-seams");
    test::TestRuntime rt({}, art.dir());
    // A half height of 5.5 makes the view 11 units high, and 720 / 11 is 65.45 pixels a unit.
    std::string objects = R"({ "id": "cam", "position": [0, 0, -10], "components": [
        { "type": "Camera", "orthographicSize": 5.5, "backgroundColor": [0, 0, 0, 1] } ] })";
    // The column is i % 3 and the row i / 3, centred on the origin: i = 5 gives x = 2, y = 0.
    // Together the squares cover -3 to 3 both ways.
    for (int i = 0; i < 9; ++i)
        objects += ",\n" + sprite("s" + std::to_string(i), float(i % 3 * 2 - 2),
                                  float(i / 3 * 2 - 2), R"("sprite": "art/test.sheet.json#red")");
    rt.load(R"({"objects": [)" + objects + "]}");
    auto* render = rt->service<RenderService>();
    render->setDrawHeadless(true);
    const auto file = std::filesystem::path(art.dir()) / "seams.png";
    for (int step = 0; step < 10; ++step) {
        SCOPED_TRACE("camera step " + std::to_string(step));
        // Each step moves the view by about 0.9 pixels across and 0.46 up, so the edges meet the
        // pixel grid at a new fraction each time. After nine steps the shift is only about 8
        // pixels, and the block still covers the picture's middle row and column.
        rt.object("cam").setPosition({0.0137f * float(step), 0.0071f * float(step), -10});
        rt.frames(1);
        ASSERT_TRUE(render->screenshot(file));
        test::Picture shot(file);
        // Along the middle row and the middle column, red must be one unbroken run.
        auto runs = [&](bool row) {
            int count = 0;
            bool inside = false;
            for (int i = 0; i < (row ? shot.width() : shot.height()); ++i) {
                const bool red = test::near(row ? shot.at(i, 360) : shot.at(640, i), kRed);
                // Counts the pixels where red begins. A black or blended pixel inside the block
                // ends the run and makes the count 2; a block that is not drawn at all gives 0, so
                // comparing with exactly 1 catches both.
                count += red && !inside;
                inside = red;
            }
            return count;
        };
        EXPECT_EQ(runs(true), 1) << "a seam across the row";
        EXPECT_EQ(runs(false), 1) << "a seam across the column";
    }
}

// At run time a bad name is not an exception as it is on load: it is logged, and the component
// goes on with a usable sprite and layer.
TEST(Render, SpriteChangesAtRunTimeAndBadReferencesAreLogged) {
    test::ArtFixture art = makeArt("render-set");
    test::TestRuntime rt({}, art.dir());
    rt.load("{\"objects\": [" + sprite("s", 0, 0, R"("sprite": "art/test.sheet.json#red")") + "]}");
    auto* r = rt.object("s").getComponent<SpriteRenderer>();
    r->setSprite("art/test.sheet.json#blue");
    ASSERT_NE(r->sprite, nullptr);
    EXPECT_EQ(r->sprite->ref(), "art/test.sheet.json#blue");
    EXPECT_EQ(r->sprite, &Sprite::lookup(rt.scene(), "art/test.sheet.json#blue"))
        << "one sprite, one pointer";
    // The sheet exists but the sprite does not, so the renderer stays on blue.
    r->setSprite("art/test.sheet.json#missing");
    EXPECT_EQ(r->sprite->name, "blue");
    EXPECT_TRUE(rt->log().contains("has no sprite \"missing\""));
    r->setSortingLayer("Nowhere");
    EXPECT_EQ(r->sortingLayer.name, "Default");
    r->setSortingLayer("Foreground");
    // Indices count from 0 in drawing order: Background, Default, Foreground.
    EXPECT_EQ(r->sortingLayer.index, 2);
}

// Each case puts one bad field into an otherwise good object and expects a DataError that tells
// both where the field is and what is wrong with it.
TEST(Render, BadSpriteDataIsALoadErrorNamingTheField) {
    test::ArtFixture art = makeArt("render-errors");
    test::TestRuntime rt({}, art.dir());
    struct Case {
        std::string fields, message;
    };
    // The list of known sprites comes in name order, not in the order of the sheet, where red
    // stands first.
    const Case cases[] = {
        {R"("sprite": "art/test.sheet.json")", "expected \"<sheet>.sheet.json#<sprite>\""},
        {R"("sprite": "art/test.sheet.json#nope")",
         "has no sprite \"nope\" (it has blue, lr, red, white)"},
        {R"("sprite": "art/none.sheet.json#a")", "art/none.sheet.json: file not found"},
        {R"("sprite": "art/bad.sheet.json#a")", "sprite \"a\": needs \"rect\""},
        {R"("sprite": 3)", "expected a sprite"},
        {R"("sortingLayer": "Sky")",
         "unknown sorting layer \"Sky\" (project.json \"sortingLayers\": Background, Default, "
         "Foreground)"},
    };
    // The runtime is shared, so each case also needs it to be usable after the failed load before
    // it.
    for (const Case& c : cases) {
        try {
            rt.load("{\"objects\": [" + sprite("s", 0, 0, c.fields) + "]}");
            // Reached only if the load did not throw. It records a failure without ending the
            // test, so the other cases still run.
            ADD_FAILURE() << c.fields << " loaded";
        } catch (const DataError& e) {
            std::string m = e.what();
            EXPECT_NE(m.find("Test.json: object 's', component SpriteRenderer, field "),
                      std::string::npos)
                << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
        }
    }
}

// A project's own list of layers must contain "Default": the first list lacks it and the runtime
// refuses to start, the second differs only by having it.
TEST(Render, ProjectSortingLayersAreCheckedAtStart) {
    test::ArtFixture art("render-project");
    art.file("project.json", R"({ "sortingLayers": ["Back", "Foreground"] })");
    EXPECT_THROW(test::TestRuntime rt({}, art.dir()), DataError);
    // Replaces the whole file written above; settings are read while a runtime is constructed, so
    // the new list needs a new runtime.
    art.file("project.json", R"({ "sortingLayers": ["Back", "Default", "Foreground"] })");
    test::TestRuntime rt({}, art.dir());
    EXPECT_EQ(rt->service<RenderService>()->sortingLayerIndex("Foreground"), 2);
}
