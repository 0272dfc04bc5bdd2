/*
 * Checks how Tiled maps are read, drawn, turned into scene objects and given colliders. The
 * lower-level tests write map text to a temporary content folder and read it back through
 * TileMapData, while the scene tests point a Tilemap at such a file and look at the objects,
 * errors or physics world that result. Small helpers build the JSON by joining strings, so a case
 * spells out only the part it is about. Files have to be written before the load that reads them,
 * and several helpers reuse one path, so each write replaces the map of the case before. Refusals
 * are checked by looking for a fragment of the DataError message, which makes the wording of those
 * messages part of what is tested.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/ActionList.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TilemapCollider.h"
#include "engine/tiles/TileMapData.h"
#include "engine/tiles/Tilemap.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace gh::test {
namespace {

// A 2 x 2 map around one layer; `layer` is the layer's JSON, `tilesets` the tilesets list.
std::string smallMap(
    const std::string& layer,
    const std::string& tilesets = R"([ { "firstgid": 1, "source": "../art/tiles.tsj" } ])",
    const std::string& extra = "") {
    return R"({ "type": "map", "orientation": "orthogonal", "infinite": false, )" + extra +
           R"( "width": 2, "height": 2, "tilewidth": 16, "tileheight": 16,
               "tilesets": )" +
           tilesets + R"(, "layers": [ )" + layer + " ] }";
}

// An embedded tileset whose tile 0 has one collision object.
std::string shapedTileset(const std::string& object) {
    // Tile 0 with firstgid 1 is gid 1, the id the cases put in their cells. The image path is
    // relative to the map, as for any embedded tileset. `object` is pasted into the list as it is,
    // so it must be one complete JSON object.
    return R"([ { "firstgid": 1, "name": "shaped", "image": "../art/tiles.png",
        "imagewidth": 72, "imageheight": 36, "tilewidth": 16, "tileheight": 16, "columns": 4,
        "tilecount": 8, "tiles": [ { "id": 0, "objectgroup": { "objects": [ )" +
           object + " ] } } ] } ]";
}

// The size matches smallMap's 2 x 2, so "data" needs four cells. `rest` follows a comma and must
// hold at least one key; an empty string would leave a trailing comma and break the JSON.
std::string layerJson(const std::string& rest) {
    return R"({ "type": "tilelayer", "name": "Ground", "width": 2, "height": 2, )" + rest + " }";
}

// `depth` group layers, one inside the other, around `inner`.
std::string nestedGroups(int depth, const std::string& inner) {
    // Groups are numbered from the outside in: depth 2 gives g0 around g1 around `inner`, and
    // depth 0 gives `inner` unchanged. The number in a name is therefore how many groups enclose
    // it, which is how the depth error can be matched to a name.
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += R"({ "type": "group", "name": "g)" + std::to_string(i) + R"(", "layers": [ )";
    s += inner;
    // Closes as many groups as the first loop opened; the two counts must stay equal or the map
    // fails as bad JSON before its depth is looked at.
    for (int i = 0; i < depth; ++i) s += " ] }";
    return s;
}

// Googletest builds a new fixture for each test, so the project and tileset files are written
// again each time and a test adds only the files it needs.
class TileMapTest : public ::testing::Test {
  protected:
    TileMapTest() {
        content.write("project.json", kTestProject);
        // Maps live in maps/ and this tileset in art/, which is why the map texts refer to it as
        // "../art/tiles.tsj".
        content.write("art/tiles.tsj", kTestTileset);
    }
    // Each text goes to the same path, so expected messages can begin with "maps/test.tmj". The
    // result is shared: a test must hold on to the pointer while it uses references to the map's
    // layers.
    std::shared_ptr<TileMapData> loadMap(const std::string& text) {
        content.write("maps/test.tmj", text);
        return TileMapData::load(ContentRoot(content.dir()), "maps/test.tmj");
    }
    // A map each case refuses to load, with a message holding the case's fragment.
    struct Case {
        // `name` only labels the case in a failure report, `map` is the whole text of the file,
        // and `fragment` is a part of the expected message, not all of it.
        std::string name, map, fragment;
    };
    // A case passes only if loading throws DataError with the fragment in its text. Another
    // exception type is not caught here, so it ends the test and the cases after it do not run.
    void expectRefused(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            try {
                loadMap(c.map);
                // Reached only when loadMap returns. The failure is not fatal, so the loop goes on
                // and one run can report several bad cases.
                ADD_FAILURE() << "loaded";
            } catch (const DataError& e) {
                // Searching instead of comparing lets a case leave out the parts it does not care
                // about, such as the leading path or the parser's own words after the line number.
                EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos)
                    << e.what() << "\n  expected: " << c.fragment;
            }
        }
    }
    // A map of `rows` with the object layer "Things" holding `objects`.
    static std::string thingsMap(const std::vector<std::string>& rows, const std::string& objects) {
        std::string m = mapFromRows(rows);
        // The last ']' of the text is taken as the end of the layers list, so mapFromRows must put
        // no other list after its layers. The inserted text starts with a comma and so needs at
        // least one layer before it. With no ']' at all, insert would get npos and throw
        // std::out_of_range.
        m.insert(m.rfind(']'),
                 R"(, { "type": "objectgroup", "name": "Things", "objects": )" + objects + " }");
        return m;
    }
    // Map objects each case puts on maps/things.tmj refuse the scene drawing that map, with a
    // message holding the case's fragment.
    struct ObjectsCase {
        // `objects` is a complete JSON list, brackets included. It doubles as the trace label,
        // since these cases have no names.
        std::string objects, fragment;
    };
    // Unlike expectRefused, this goes through a scene, so it also covers errors that show up only
    // when objects are placed: missing templates, wrong field types, children without a parent.
    void expectObjectsRefused(const std::function<void(Registry&)>& types,
                              const std::vector<std::string>& rows,
                              const std::vector<ObjectsCase>& cases) {
        for (const ObjectsCase& c : cases) {
            SCOPED_TRACE(c.objects);
            // Replaces the map of the case before, and has to happen before the load below reads
            // it.
            content.write("maps/things.tmj", thingsMap(rows, c.objects));
            try {
                // Each case gets its own runtime, so nothing left over from a refused load can
                // affect the next. It stands inside the try, so it is gone before the next case
                // begins.
                TestRuntime bad(types, content.dir());
                bad.load(R"({"objects": [ { "id": "ground", "components": [
                    { "type": "Tilemap", "map": "maps/things.tmj" } ] } ]})");
                ADD_FAILURE() << "loaded";
            } catch (const DataError& e) {
                EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos)
                    << e.what() << "\n  expected: " << c.fragment;
            }
        }
    }
    // Belongs to the fixture and so outlives the runtimes, which are locals of the test bodies and
    // read from its folder.
    TempContent content;
};

// Four spellings of the same four cells must read alike. In the csv row 2147483650 is 0x80000002,
// gid 2 with the top bit set, and 1610612739 is 0x60000003, gid 3 with the next two bits set. The
// expected cells hold the bare gid and carry the bits apart, in `flips`.
TEST_F(TileMapTest, EveryEncodingGivesTheSameCellsWithFlipsKept) {
    // Tiles 1, 2 flipped horizontally, empty, 3 flipped vertically and diagonally.
    const std::vector<std::pair<std::string, std::string>> encodings = {
        {"csv", R"("data": [1, 2147483650, 0, 1610612739])"},
        {"base64", R"("encoding": "base64", "data": "AQAAAAIAAIAAAAAAAwAAYA==")"},
        {"zlib", R"("encoding": "base64", "compression": "zlib",
                    "data": "eJxjZGBgYGJgaABSDMwMDAkABSQA5w==")"},
        {"gzip", R"("encoding": "base64", "compression": "gzip",
                    "data": "H4sIAAAAAAACA2NkYGBgYmBoAFIMzAwMCQCiirqXEAAAAA==")"},
    };
    for (auto& [name, data] : encodings) {
        SCOPED_TRACE(name);
        // Kept in a local because `l` below refers into the map.
        auto map = loadMap(smallMap(layerJson(data)));
        ASSERT_EQ(map->layers().size(), 1u);
        const TileLayer& l = map->layers()[0];
        EXPECT_EQ(l.at(0, 0).gid, 1u);
        EXPECT_EQ(l.at(0, 0).flips, 0);
        EXPECT_EQ(l.at(1, 0).gid, 2u);
        EXPECT_EQ(l.at(1, 0).flips, kTileFlipHorizontal);
        // at() takes column, then row, and the cells are stored row by row, so (0, 1) is the third
        // value of the data.
        EXPECT_TRUE(l.at(0, 1).empty());
        EXPECT_EQ(l.at(1, 1).gid, 3u);
        EXPECT_EQ(l.at(1, 1).flips, kTileFlipVertical | kTileFlipDiagonal);
    }
}

// The tilesets are listed with the higher firstgid first, so finding the one a gid belongs to
// cannot depend on the list being sorted. Ids 1 to 8 belong to the inline sheet, and 9 upwards to
// tiles.tsj.
TEST_F(TileMapTest, SourcesComeFromEmbeddedAndExternalTilesets) {
    const std::string tilesets = R"([
        { "firstgid": 9, "source": "../art/tiles.tsj" },
        { "firstgid": 1, "name": "inline", "image": "inline.png", "imagewidth": 32,
          "imageheight": 64, "tilewidth": 16, "tileheight": 16, "columns": 2, "tilecount": 8 } ])";
    // Row by row this puts gid 1 at (0, 0), 7 at (1, 0), 15 at (0, 1) and 10 at (1, 1).
    auto map = loadMap(smallMap(layerJson(R"("data": [1, 7, 15, 10])"), tilesets));
    ASSERT_EQ(map->tilesets().size(), 2u);
    const TileLayer& l = *map->layer("Ground");

    TileSource s;
    ASSERT_TRUE(map->source(l.at(1, 0), s));  // gid 7: local 6 of the inline sheet
    // An embedded tileset's image is resolved from the map's folder, maps/.
    EXPECT_EQ(s.tileset->image, "maps/inline.png");
    // Local 6 in 2 columns is column 0, row 3, so y is 3 * 16 = 48.
    EXPECT_EQ((std::vector<int>{s.x, s.y, s.width, s.height}), (std::vector<int>{0, 48, 16, 16}));

    ASSERT_TRUE(map->source(l.at(0, 1), s));  // gid 15: local 6 of tiles.tsj (margin 1, spacing 2)
    // Here the image is resolved from the tileset file's folder, art/, and not from the map's.
    EXPECT_EQ(s.tileset->image, "art/tiles.png");
    EXPECT_EQ(s.tileset->name, "tiles");
    // Local 6 in 4 columns is column 2, row 1. A step is 16 + 2 = 18 pixels after the margin of 1,
    // so x = 1 + 2 * 18 = 37 and y = 1 + 18 = 19.
    EXPECT_EQ((std::vector<int>{s.x, s.y}), (std::vector<int>{37, 19}));

    EXPECT_FALSE(map->source(TileCell{}, s));
    // Properties are looked up by global id. Gid 10 is local tile 1 of tiles.tsj; gid 2, checked
    // last, is also local tile 1 but of the inline sheet, so a lookup that mixed up the tilesets
    // would wrongly find "solid" there.
    ASSERT_NE(map->tileProperty(10, "solid"), nullptr);
    EXPECT_EQ(*map->tileProperty(10, "solid"), true);
    EXPECT_EQ(map->tileProperty(11, "solid"), nullptr);
    EXPECT_EQ(map->tileProperty(2, "solid"), nullptr);
}

// Tile layers inside groups come out in one flat list, in the order of the file, with the group's
// settings worked into them.
TEST_F(TileMapTest, GroupsFlattenWithOffsetsAndOtherLayersAreSkipped) {
    auto map = loadMap(smallMap(R"(
        { "type": "objectgroup", "name": "Spawns", "objects": [] },
        { "type": "group", "name": "Front", "offsetx": 8, "opacity": 0.5, "layers": [
          { "type": "tilelayer", "name": "Decor", "width": 2, "height": 2, "offsety": -16,
            "visible": false, "data": [0, 0, 0, 1] } ] },
        { "type": "tilelayer", "name": "Ground", "width": 2, "height": 2, "data": [1, 1, 1, 1] })"));
    ASSERT_EQ(map->layers().size(), 2u);
    const TileLayer* decor = map->layer("Decor");
    ASSERT_NE(decor, nullptr);
    // Offsets add up: (8, 0) from the group and (0, -16) from the layer. The opacity of 0.5 is the
    // group's, as the layer sets none.
    EXPECT_EQ(decor->offsetPixels, (Vec2{8, -16}));
    EXPECT_FLOAT_EQ(decor->opacity, 0.5f);
    EXPECT_FALSE(decor->visible);
    EXPECT_EQ(map->layers()[1].name, "Ground");
    // layer() searches tile layers only, so the object layer is not found although the map has one
    // of that name.
    EXPECT_EQ(map->layer("Spawns"), nullptr);
}

TEST_F(TileMapTest, BadMapsNameTheFileAndTheLayer) {
    // These three files are good enough to be found, so the cases that use them get past "file not
    // found" and fail for their content.
    content.write("art/old.tsx", "<tileset/>");
    // 1e400 is more than a double can hold, so the parser itself refuses the file. The message
    // then has to name both the map's reference and the tileset file.
    content.write("art/huge.tsj", R"({ "name": "t", "tilewidth": 1e400 })");
    content.write("art/collection.tsj",
                  R"({ "name": "bits", "tilewidth": 16, "tileheight": 16, "tilecount": 2,
                       "columns": 0, "tiles": [] })");
    const std::string ground = R"("data": [1, 1, 1, 1])";
    // Most cases break one thing in a map that is otherwise sound, so the fragment can only come
    // from that check. Some numbers sit just past a limit: gid 9 follows the last of 8 tiles, and
    // 12 bytes are three cells of 4 bytes where four are needed. Four tiles in 2 columns need 32
    // pixels of height but the image has 16. With 100 nested groups, g0 to g63 are the 64 allowed,
    // so g64 is the first refused.
    const std::vector<Case> cases = {
        {"not json", "{ nope", "maps/test.tmj: parse error at line 1"},
        {"isometric",
         R"({ "orientation": "isometric", "width": 2, "height": 2, "tilewidth": 16,
              "tileheight": 16, "tilesets": [], "layers": [] })",
         "maps/test.tmj: orientation \"isometric\" is not supported"},
        {"infinite", smallMap(layerJson(ground), "[]", R"("infinite": true,)"),
         "maps/test.tmj: infinite maps are not supported"},
        {"zero width",
         R"({ "orientation": "orthogonal", "width": 0, "height": 2, "tilewidth": 16,
              "tileheight": 16, "tilesets": [], "layers": [] })",
         "maps/test.tmj: width: must be a whole number from 1 to 100000, got 0"},
        {"short layer", smallMap(layerJson(R"("data": [1, 1, 1])")),
         "maps/test.tmj: layer \"Ground\": has 3 tiles, expected 4 (2 x 2)"},
        {"negative gid", smallMap(layerJson(R"("data": [1, -1, 1, 1])")),
         "layer \"Ground\": tile 1 is not a tile id"},
        {"unknown gid", smallMap(layerJson(R"("data": [1, 9, 1, 1])")),
         "layer \"Ground\": tile id 9 at column 1, row 0 is in no tileset"},
        {"bad base64", smallMap(layerJson(R"("encoding": "base64", "data": "AQ*A")")),
         "layer \"Ground\": \"data\" is not valid base64"},
        {"short base64", smallMap(layerJson(R"("encoding": "base64", "data": "AQAAAAEAAAABAAAA")")),
         "layer \"Ground\": base64 data has 12 bytes, expected 16 (4 tiles)"},
        {"zstd", smallMap(layerJson(R"("encoding": "base64", "compression": "zstd", "data": "")")),
         "layer \"Ground\": unsupported compression \"zstd\""},
        {"corrupt zlib", smallMap(layerJson(R"("encoding": "base64", "compression": "zlib",
                                "data": "eJxLTyxKSkxP1U2H0AAuHQXA")")),
         "layer \"Ground\": zlib data does not inflate to 4 tiles"},
        {"unknown encoding", smallMap(layerJson(R"("encoding": "xml", "data": "")")),
         "layer \"Ground\": unknown encoding \"xml\""},
        {"chunks", smallMap(layerJson(R"("chunks": [], "data": [])")),
         "layer \"Ground\": chunked (infinite) layers are not supported"},
        {"layer size", smallMap(R"({ "type": "tilelayer", "name": "Ground", "width": 3,
                                     "height": 2, "data": [1, 1, 1, 1, 1, 1] })"),
         "layer \"Ground\": \"width\" 3 differs from the map's 2"},
        {"missing tileset",
         smallMap(layerJson(ground), R"([ { "firstgid": 1, "source": "nope.tsj" } ])"),
         "maps/test.tmj: tileset \"nope.tsj\": maps/nope.tsj: file not found"},
        {"xml tileset",
         smallMap(layerJson(ground), R"([ { "firstgid": 1, "source": "../art/old.tsx" } ])"),
         "is in XML (.tsx); save it as JSON (.tsj)"},
        {"image collection",
         smallMap(layerJson(ground), R"([ { "firstgid": 1, "source": "../art/collection.tsj" } ])"),
         "tileset \"bits\" (art/collection.tsj): has no single \"image\""},
        {"image outside",
         smallMap(layerJson(ground), R"([ { "firstgid": 1, "name": "far", "image": "../../x.png",
             "imagewidth": 32, "imageheight": 32, "tilewidth": 16, "tileheight": 16,
             "columns": 2, "tilecount": 4 } ])"),
         "tileset \"far\": content path \"../x.png\" leaves the content folder"},
        {"tiles outside the image",
         smallMap(layerJson(ground), R"([ { "firstgid": 1, "name": "small", "image": "s.png",
             "imagewidth": 32, "imageheight": 16, "tilewidth": 16, "tileheight": 16,
             "columns": 2, "tilecount": 4 } ])"),
         "tileset \"small\": 4 tiles in 2 columns do not fit the 32x16 image"},
        {"overlapping tilesets",
         smallMap(layerJson(ground), R"([ { "firstgid": 1, "source": "../art/tiles.tsj" },
                                          { "firstgid": 5, "source": "../art/tiles.tsj" } ])"),
         "tilesets \"tiles\" and \"tiles\" overlap"},
        {"unknown layer type", smallMap(R"({ "type": "mystery", "name": "M" })"),
         "layer \"M\": unknown layer type \"mystery\""},
        {"number too large", smallMap(layerJson(R"("offsetx": 1e400, )" + ground)),
         "maps/test.tmj: parse error at line 2, column 174: number overflow parsing '1e400'"},
        {"wrong type", smallMap(layerJson(R"("visible": "yes", )" + ground)),
         "maps/test.tmj: layer \"Ground\", visible: expected true or false, got a string"},
        {"groups too deep", smallMap(nestedGroups(100, layerJson(ground))),
         "maps/test.tmj: layer \"g64\": groups nest deeper than 64"},
        {"tileset number too large",
         smallMap(layerJson(ground), R"([ { "firstgid": 1, "source": "../art/huge.tsj" } ])"),
         "maps/test.tmj: tileset \"../art/huge.tsj\": art/huge.tsj: parse error at line 1"},
        {"round collision shape",
         smallMap(layerJson(ground), shapedTileset(R"({ "x": 0, "y": 0, "width": 16,
                                                        "height": 8, "ellipse": true })")),
         "tileset \"shaped\", tiles, tile 0, objectgroup, objects[0]: only rectangles can be "
         "collision shapes, not ellipses"},
        {"empty collision rectangle",
         smallMap(layerJson(ground),
                  shapedTileset(R"({ "x": 0, "y": 0, "width": 16, "height": 0 })")),
         "tile 0, objectgroup, objects[0]: a collision rectangle needs a positive size"},
    };
    expectRefused(cases);
}

// Objects keep their type, place and custom properties; a group's offset moves them too.
TEST_F(TileMapTest, ObjectLayersKeepEachObjectsTypePlaceAndProperties) {
    auto map = loadMap(smallMap(layerJson(R"("data": [1, 1, 1, 1])") + R"(,
        { "type": "group", "name": "g", "offsetx": 4, "offsety": -2, "layers": [
          { "type": "objectgroup", "name": "Things", "objects": [
            { "id": 3, "name": "gem1", "type": "level/gem", "x": 8, "y": 24.5,
              "width": 0, "height": 0, "point": true,
              "properties": [ { "name": "Pickup.amount", "type": "int", "value": 2 },
                              { "name": "target", "type": "string", "value": "#door" },
                              { "name": "tint", "type": "color", "value": "#80ff2010" } ] },
            { "id": 4, "class": "level/heart", "x": 1, "y": 2, "width": 16, "height": 8 } ] } ] })"));
    // Object layers have a list of their own, apart from layers(), and a group around them is
    // flattened just as for tile layers.
    ASSERT_EQ(map->objectLayers().size(), 1u);
    const ObjectLayer& things = map->objectLayers()[0];
    EXPECT_EQ(things.name, "Things");
    ASSERT_EQ(things.objects.size(), 2u);
    const TileObject& gem = things.objects[0];
    EXPECT_EQ(gem.id, 3);
    EXPECT_EQ(gem.name, "gem1");
    EXPECT_EQ(gem.type, "level/gem");
    // The group's offset is added in pixels, with y still pointing down as in the file: 8 + 4 = 12
    // and 24.5 - 2 = 22.5.
    EXPECT_EQ(gem.positionPixels, Vec2(12, 22.5f));
    // Properties become one flat JSON object. A dotted name such as "Pickup.amount" stays a single
    // key here and is only taken apart when the object is placed. In the colour, the leading pair
    // 80 moves to the end.
    EXPECT_EQ(gem.properties, nlohmann::json::parse(R"({"Pickup.amount": 2, "target": "#door",
                                                       "tint": "#ff201080"})"))
        << "a colour comes alpha last, as colour fields read it";
    // The place is stored with the object so that later errors, raised while placing it, can still
    // say where on the map it came from.
    EXPECT_EQ(gem.place, "maps/test.tmj: layer \"Things\", object 3 \"gem1\"");
    EXPECT_EQ(things.objects[1].type, "level/heart") << "Tiled 1.9 calls the type a class";
    EXPECT_EQ(things.objects[1].sizePixels, Vec2(16, 8));
    EXPECT_EQ(map->layerNames(), "\"Ground\"") << "object layers are no tile layers";
}

TEST_F(TileMapTest, BadObjectsNameTheMapTheLayerAndTheObject) {
    // A sound tile layer comes first, so only the object list can be the reason for a refusal.
    auto objects = [](const std::string& list) {
        return smallMap(layerJson(R"("data": [1, 1, 1, 1])") +
                        R"(, { "type": "objectgroup", "name": "Things", "objects": )" + list +
                        " }");
    };
    // An object with a name is reported by id and name, as in object 7 "gem"; one without is
    // reported by id alone, as in object 2. Turned objects and tile objects are refused instead of
    // being placed without their rotation or tile.
    const std::vector<Case> cases = {
        {"objects not a list", objects("{}"), "layer \"Things\", objects: expected a list"},
        {"property without value",
         objects(R"([ { "id": 7, "name": "gem", "properties": [ { "name": "amount" } ] } ])"),
         "maps/test.tmj: layer \"Things\", object 7 \"gem\", properties, property \"amount\": "
         "missing \"value\""},
        {"property twice", objects(R"([ { "id": 2, "properties": [ { "name": "a", "value": 1 },
                                                 { "name": "a", "value": 2 } ] } ])"),
         "layer \"Things\", object 2, properties, property \"a\": is set twice"},
        {"position too far", objects(R"([ { "id": 5, "x": 1e30 } ])"),
         "layer \"Things\", object 5, x"},
        {"turned", objects(R"([ { "id": 3, "name": "lift", "rotation": 90 } ])"),
         "layer \"Things\", object 3 \"lift\", rotation: a placed object cannot be turned"},
        {"tile object", objects(R"([ { "id": 4, "gid": 1, "width": 16, "height": 16 } ])"),
         "layer \"Things\", object 4, gid: a tile object cannot be placed"},
    };
    // These are refused by TileMapData itself, with no scene or template involved.
    expectRefused(cases);
}

// A map's typed objects are placements of their templates: at their place in the world (a
// rectangle by its centre), their properties overriding fields; errors name map, layer and
// object. The second object drawing the same map places nothing again.
TEST_F(TileMapTest, TypedMapObjectsArePlacedFromTheirTemplates) {
    // An object's type is the template's path without "templates/" and ".json", so this file
    // serves the type "things/box".
    content.write(
        "templates/things/box.json",
        R"({ "id": "box", "components": [ { "type": "BoxCollider", "size": [1, 1] } ] })");
    auto mapWith = [](const std::string& objects) { return thingsMap({"##"}, objects); };
    content.write("maps/things.tmj", mapWith(R"([
        { "id": 1, "name": "crate", "type": "things/box", "x": 16, "y": 8, "width": 16,
          "height": 16, "properties": [ { "name": "BoxCollider.size", "value": [2, 3] } ] },
        { "id": 2, "name": "plain", "x": 0, "y": 0 } ])"));
    TestRuntime rt(registerTestTypes, content.dir());
    rt.load(R"({"objects": [
        { "id": "ground", "position": [10, 20, 0], "components": [
          { "type": "Tilemap", "map": "maps/things.tmj", "origin": [0, 1] } ] },
        { "id": "decor", "components": [ { "type": "Tilemap", "map": "maps/things.tmj" } ] } ]})");
    SceneObject& crate = rt.object("crate");
    // The rectangle's centre is at pixel (16 + 8, 8 + 8) = (24, 16), which is 1.5 tiles right and
    // 1 tile down. Added to the ground's (10, 20) and the Tilemap's origin (0, 1), that gives
    // (11.5, 20).
    EXPECT_EQ(crate.position(), Vec3(10 + 1.5f, 20 + 1 - 1, 0));
    // The property wins over both the template's [1, 1] and the drawn rectangle, which is 1 x 1
    // tile.
    EXPECT_EQ(crate.getComponent<BoxCollider>()->size(), Vec2(2, 3));
    EXPECT_EQ(rt.scene().findByPath("plain"), nullptr) << "an object without a type stays data";
    EXPECT_EQ(rt.scene().findByPath("crate"), &crate);

    // One error from each step: a value of the wrong type for a real field, a type with no
    // template file, and a property name without the component part.
    const std::vector<ObjectsCase> cases = {
        {R"([ { "id": 4, "name": "b", "type": "things/box",
                "properties": [ { "name": "BoxCollider.size", "value": true } ] } ])",
         "maps/things.tmj: layer \"Things\", object 4 \"b\": object 'b', component BoxCollider, "
         "field size"},
        {R"([ { "id": 5, "type": "things/nope" } ])",
         "maps/things.tmj: layer \"Things\", object 5"},
        {R"([ { "id": 6, "type": "things/box", "properties": [ { "name": "size", "value": 1 } ] } ])",
         "layer \"Things\", object 6: property \"size\": expected Component.field"},
    };
    expectObjectsRefused(registerTestTypes, {"##"}, cases);
}

// A mover of the tests: the points it visits and what it calls on arriving.
struct MapRoute : Component {
    // Filled from a list of paths such as "#route/a", which may point at objects placed by the
    // same map.
    std::vector<Ref<SceneObject>> stops;
    // Nothing in this component fires it; the test does so by hand.
    ActionList OnArrive;
};

// A runtime takes a single registration function, so this one calls registerTestTypes before
// adding its own type. The field names given here are the ones map properties use, as in
// "MapRoute.stops".
void registerMapRoute(Registry& r) {
    registerTestTypes(r);
    r.component<MapRoute>("MapRoute")
        .field("stops", &MapRoute::stops)
        .field("OnArrive", &MapRoute::OnArrive);
}

// What a level needs of its map's objects besides templates and numbers: children named
// "parent/child" where they sit, properties of a template's child, text read as JSON for lists
// and action lists, plain objects, and rectangles that size their template's box.
TEST_F(TileMapTest, MapObjectsPlaceChildrenListsAndSizedBoxes) {
    content.write("templates/things/box.json",
                  R"({ "components": [ { "type": "BoxCollider", "size": [1, 1] } ] })");
    // Each child covers one case: "left" is moved by a map object, "right" keeps its template
    // position, and "inner" has a field set through a property of its parent.
    content.write("templates/things/pacer.json", R"({ "id": "pacer", "children": [
        { "id": "left", "position": [-1, 0] }, { "id": "right", "position": [1, 0] },
        { "id": "inner", "components": [ { "type": "BoxCollider", "size": [1, 1] } ] } ] })");
    auto mapWith = [](const std::string& objects) { return thingsMap({"####"}, objects); };
    // Makes a string property whose value is itself JSON text. dump() quotes and escapes it, so
    // the inner quotes of ["#route/a"] do not end the string of the map file.
    auto text = [](const char* name, const std::string& value) {
        return std::string(R"({ "name": ")") + name + R"(", "type": "string", "value": )" +
               nlohmann::json(value).dump() + " }";
    };
    // The first stop is a child that the map places, the second a child that exists only in the
    // pacer's template, so references must be resolved after both are there.
    const std::string stops = text("MapRoute.stops", R"(["#route/a", "#pacer/right"])");
    const std::string arrive =
        text("MapRoute.OnArrive",
             R"([{"target": "#pacer", "call": "SceneObject.SetActive", "args": [false]}])");
    // "route/a" is listed before its parent "route", so children must find their parents whatever
    // the order of the map's objects.
    content.write("maps/things.tmj", mapWith(R"([
        { "id": 1, "name": "pacer", "type": "things/pacer", "x": 32, "y": 16, "point": true,
          "properties": [ )" + text("inner/BoxCollider.size", "[0.25, 0.5]") +
                                             R"(, { "name": "comment", "value": "a note" } ] },
        { "id": 2, "name": "route/a", "x": 48, "y": 0, "point": true },
        { "id": 3, "name": "pacer/left", "x": 8, "y": 16, "point": true },
        { "id": 4, "name": "route", "x": 0, "y": 0, "point": true, "properties": [ )" +
                                             stops + ", " + arrive + R"( ] },
        { "id": 5, "name": "zone", "type": "things/box", "x": 16, "y": 16, "width": 32,
          "height": 16 },
        { "id": 6, "name": "note", "x": 0, "y": 0 } ])"));
    {
        // The block ends this runtime before the refused cases below overwrite maps/things.tmj.
        TestRuntime rt(registerMapRoute, content.dir());
        rt.load(R"({"objects": [ { "id": "ground", "position": [0, 4, 0], "components": [
            { "type": "Tilemap", "map": "maps/things.tmj" } ] } ]})");
        SceneObject& pacer = rt.object("pacer");
        // Pixel (32, 16) is 2 tiles right and 1 down from the ground at (0, 4), hence (2, 3).
        EXPECT_EQ(pacer.position(), Vec3(2, 3, 0));
        // Pixel (8, 16) is (0.5, 3) in the world, which is 1.5 left of the pacer at x = 2. It
        // replaces the template's -1.
        EXPECT_EQ(pacer.findChild("left")->localPosition(), Vec3(-1.5f, 0, 0))
            << "a child named on the map sits where it is drawn";
        EXPECT_EQ(pacer.findChild("right")->localPosition(), Vec3(1, 0, 0));
        EXPECT_EQ(pacer.findChild("inner")->getComponent<BoxCollider>()->size(), Vec2(0.25f, 0.5f));
        // Still the template's three: naming "left" on the map and setting a field of "inner" must
        // not add second children of those names.
        EXPECT_EQ(pacer.children().size(), 3u) << "properties of a template's child merge into it";

        const MapRoute& route = *rt.object("route").getComponent<MapRoute>();
        ASSERT_EQ(route.stops.size(), 2u);
        // Compares addresses, so the stop has to be the very object in the scene and not a copy.
        EXPECT_EQ(route.stops[0].get(), rt.scene().findByPath("route/a"));
        EXPECT_EQ(route.stops[0]->position(), Vec3(3, 4, 0));
        EXPECT_EQ(route.stops[1].get(), pacer.findChild("right"));
        ASSERT_EQ(route.OnArrive.size(), 1u);
        // Runs the action read from the map's text, which calls SetActive(false) on the pacer. The
        // checks on the pacer's children come before it.
        rt.object("route").getComponent<MapRoute>()->OnArrive.fire();
        EXPECT_FALSE(pacer.activeSelf());

        SceneObject& zone = rt.object("zone");
        // The rectangle covers pixels 16 to 48 across and 16 to 32 down. Its centre (32, 24) is 2
        // tiles right and 1.5 down from y = 4.
        EXPECT_EQ(zone.position(), Vec3(2, 2.5f, 0)) << "a rectangle by its centre";
        // 32 x 16 pixels are 2 x 1 tiles. No size property is set here, so the drawn rectangle
        // replaces the template's [1, 1]; compare the crate in the test above.
        EXPECT_EQ(zone.getComponent<BoxCollider>()->size(), Vec2(2, 1)) << "and of its size";
        EXPECT_EQ(rt.scene().findByPath("note"), nullptr) << "an object with nothing to place";
    }

    const std::string pacer = R"({ "id": 1, "name": "pacer", "type": "things/pacer" })";
    // Two of these look alike but fail at different steps. The text "[1]" is sound JSON, so it
    // gets as far as the field, where a number is no reference: stops[0]. The text ["#a" lacks its
    // closing bracket and is refused as the property's own parse error.
    const std::vector<ObjectsCase> cases = {
        {R"([ { "id": 7, "name": "ghost/left" } ])",
         "maps/things.tmj: layer \"Things\", object 7 \"ghost/left\": names a child of 'ghost', "
         "which this map does not place"},
        {"[ " + pacer +
             R"(, { "id": 2, "name": "pacer/left" }, { "id": 3, "name": "pacer/left" } ])",
         "object 3 \"pacer/left\": 'pacer/left' is on the map twice"},
        {"[ " + pacer + R"(, { "id": 2, "name": "pacer/" } ])",
         "object 2 \"pacer/\": expected a name \"parent/child\""},
        {"[ " + pacer + R"(, { "id": 2, "name": "pacer/left", "properties": [ )" +
             text("MapRoute.stops", "[1]") + " ] } ]",
         "layer \"Things\", object 2 \"pacer/left\": object 'pacer/left', component MapRoute, "
         "field stops[0]"},
        {R"([ { "id": 8, "name": "r", "properties": [ )" + text("MapRoute.stops", R"(["#a")") +
             " ] } ]",
         "layer \"Things\", object 8 \"r\", property \"MapRoute.stops\": parse error"},
        {R"([ { "id": 9, "properties": [ )" + text("x/MapRoute.stops", "[]") + " ] } ]",
         "object 9: an object without a name cannot have children (\"x\")"},
        {R"([ { "id": 4, "name": "p", "properties": [ )" + text("a//MapRoute.stops", "[]") +
             " ] } ]",
         "object 4 \"p\": property \"a//MapRoute.stops\": expected child/Component.field"},
    };
    expectObjectsRefused(registerMapRoute, {"####"}, cases);
}

TEST_F(TileMapTest, SceneErrorsNameTheObjectFieldAndMap) {
    content.write("maps/ground.tmj", mapFromRows({"##"}));
    // Only the first character changes, so the file is found but does not parse, which keeps this
    // case apart from the missing map.
    content.write("maps/broken.tmj", mapFromRows({"##"}).replace(0, 1, "["));
    // Hides the fixture's Case within this test. `components` is the inside of the component list,
    // so one case can give the object two components.
    struct Case {
        std::string components, fragment;
    };
    const std::vector<Case> cases = {
        {R"({ "type": "Tilemap", "map": "maps/ground.tmj", "layer": "Nope" })",
         "object 'level', component Tilemap: layer \"Nope\": maps/ground.tmj has no such tile "
         "layer (it has \"Ground\")"},
        {R"({ "type": "Tilemap", "map": "maps/ground.tmj" },
            { "type": "TilemapCollider", "layer": "Walls" })",
         "component TilemapCollider: layer \"Walls\": maps/ground.tmj has no such tile layer"},
        {R"({ "type": "TilemapCollider" })",
         "component TilemapCollider: needs a Tilemap on the same object"},
        {R"({ "type": "Tilemap", "map": "maps/broken.tmj" })",
         "component Tilemap, field map: maps/broken.tmj: parse error"},
        {R"({ "type": "Tilemap", "map": "maps/missing.tmj" })",
         "field map: maps/missing.tmj: file not found"},
        {R"({ "type": "Tilemap" })", "component Tilemap, field map: required reference is missing"},
    };
    // One runtime serves the whole loop here, so a load that throws must leave it able to load
    // again.
    TestRuntime rt(registerTestTypes, content.dir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        try {
            // The object is named "level" in each case, the name the first fragment expects in its
            // message.
            rt.load(R"({"objects": [ { "id": "level", "components": [ )" + c.components + "]}]}");
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos)
                << e.what() << "\n  expected: " << c.fragment;
        }
    }
}

TEST_F(TileMapTest, MergeMakesFewRectangles) {
    struct Case {
        std::vector<std::string> rows;
        // Column, row, width and height in cells. The vectors are compared whole, so the order of
        // the rectangles counts too.
        std::vector<TileRect> rects;
    };
    // Equal runs in neighbouring rows join: in the fourth case columns 1 to 2 fill rows 0 and 1
    // and become {1, 0, 2, 2}. Runs that differ do not: in the third case the single cells of row
    // 0 stay apart from the full row under them, although they touch it. Rectangles are listed by
    // the row they start in, then by column.
    const std::vector<Case> cases = {
        {{"...", "..."}, {}},
        {{"###", "###"}, {{0, 0, 3, 2}}},
        {{"#.#", "###"}, {{0, 0, 1, 1}, {2, 0, 1, 1}, {0, 1, 3, 1}}},
        {{".##", ".##", "##."}, {{1, 0, 2, 2}, {0, 2, 2, 1}}},
        {{"#..#", "#..#", "####"}, {{0, 0, 1, 2}, {3, 0, 1, 2}, {0, 2, 4, 1}}},
    };
    for (const Case& c : cases) {
        // Built by hand, without a map or tileset, because mergeCells needs only the cells. They
        // are one flat list, row after row, so the rows of a case must be equally long.
        TileLayer layer;
        layer.width = static_cast<int>(c.rows[0].size());
        layer.height = static_cast<int>(c.rows.size());
        for (auto& r : c.rows)
            for (char ch : r) layer.cells.push_back(TileCell{ch == '#' ? 1u : 0u, 0});
        EXPECT_EQ(TilemapCollider::mergeCells(layer), c.rects) << c.rows[0];
    }
}

// Tile 2 is a plank drawn in the top half of its cell, tile 1 fills its cell.
TEST_F(TileMapTest, ATileWithACollisionRectangleCollidesOnlyThere) {
    // The tile has id 1 in the tileset and firstgid is 1, so the map below calls it gid 2. Its
    // value 1073741826 is 0x40000002, the same tile with the vertical flip bit.
    content.write("art/planks.tsj", R"({ "type": "tileset", "name": "planks",
        "image": "tiles.png", "imagewidth": 72, "imageheight": 36, "tilewidth": 16,
        "tileheight": 16, "columns": 4, "tilecount": 8,
        "tiles": [ { "id": 1, "objectgroup": { "objects": [
            { "id": 1, "x": 0, "y": 0, "width": 16, "height": 8, "rotation": 0 } ] } } ] })");
    // Row 0: two planks, a plank flipped upside down, a whole tile; row 1: whole, -, plank, -.
    content.write("maps/planks.tmj", R"({ "type": "map", "orientation": "orthogonal",
        "width": 4, "height": 2, "tilewidth": 16, "tileheight": 16,
        "tilesets": [ { "firstgid": 1, "source": "../art/planks.tsj" } ],
        "layers": [ { "type": "tilelayer", "name": "Ground", "width": 4, "height": 2,
                      "data": [2, 2, 1073741826, 1, 1, 0, 2, 0] } ] })");
    TestRuntime rt(registerTestTypes, content.dir());
    // With the ground at y = 2, row 0 spans y from 2 down to 1 and row 1 from 1 down to 0.
    rt.load(R"({"objects": [ { "id": "ground", "position": [0, 2, 0], "components": [
        { "type": "Tilemap", "map": "maps/planks.tmj" }, { "type": "TilemapCollider" } ] } ]})");
    rt.frames(1);
    const TilemapCollider& collider = *rt.object("ground").getComponent<TilemapCollider>();
    // rects() holds only the tiles that fill their cell: column 3 of row 0 and column 0 of row 1.
    // They do not share a row or column, so nothing merges.
    EXPECT_EQ(collider.rects(), (std::vector<TileRect>{{3, 0, 1, 1}, {0, 1, 1, 1}}))
        << "whole cells merge as before";
    // Two whole cells, the joined pair of planks, the flipped plank and the plank of row 1 make
    // five.
    EXPECT_EQ(collider.localShapes().size(), 5u) << "the two planks side by side are one box";

    auto& world = rt.scene().system<PhysicsWorld>();
    const LayerMask all{0xFFFFFFFFu};
    struct Probe {
        Vec2 at;
        bool solid;
        const char* what;
    };
    // An upright plank in row 0 fills y from 1.5 to 2 and the flipped one y from 1 to 1.5, so
    // heights 1.75 and 1.25 tell the halves apart.
    for (const Probe& p : std::vector<Probe>{
             {{1.0f, 1.75f}, true, "the planks' top half, at their joint"},
             {{1.0f, 1.25f}, false, "under the planks: empty air"},
             {{0.5f, 1.25f}, false, "under the first plank"},
             {{2.5f, 1.25f}, true, "the flipped plank's bottom half"},
             {{2.5f, 1.75f}, false, "above the flipped plank"},
             {{3.5f, 1.25f}, true, "a whole tile, low"},
             {{2.5f, 0.75f}, true, "the plank of row 1"},
             {{2.5f, 0.25f}, false, "under it"},
         }) {
        // The points lie at least 0.25 above or below the nearest horizontal edge, so a radius of
        // 0.05 cannot touch a neighbouring shape.
        EXPECT_EQ(world.overlapCircle(p.at, 0.05f, all) != nullptr, p.solid) << p.what;
    }
}

TEST_F(TileMapTest, TilemapPlacesCellsAndKeepsItsColour) {
    content.write("maps/level.tmj", R"({ "type": "map", "orientation": "orthogonal",
        "width": 3, "height": 2, "tilewidth": 16, "tileheight": 16,
        "tilesets": [ { "firstgid": 1, "source": "../art/tiles.tsj" } ],
        "layers": [
          { "type": "tilelayer", "name": "Back", "width": 3, "height": 2, "data": [1,1,1,1,1,1] },
          { "type": "tilelayer", "name": "Front", "width": 3, "height": 2, "offsetx": 8,
            "offsety": 16, "data": [0,0,0,0,0,1] } ] })");
    TestRuntime rt(registerTestTypes, content.dir());
    rt.load(R"({"objects": [
      { "id": "back", "components": [ { "type": "Tilemap", "map": "maps/level.tmj" } ] },
      { "id": "front", "position": [10, 0, 0], "components": [
          { "type": "Tilemap", "map": "maps/level.tmj", "layer": "Front",
            "color": [1, 1, 1, 0.5], "tileSize": [0.5, 0.5], "origin": [-1, 2] },
          { "type": "TilemapCollider" } ] } ]})");
    const Tilemap& back = *rt.object("back").getComponent<Tilemap>();
    ASSERT_NE(back.tileLayer(), nullptr);
    EXPECT_EQ(back.tileLayer()->name, "Back") << "the first tile layer by default";
    // The corner is the cell's lower left one: row 1 spans y from -1 down to -2.
    EXPECT_EQ(back.cellCorner(*back.tileLayer(), 2, 1), (Vec2{2, -2}));

    Tilemap& front = *rt.object("front").getComponent<Tilemap>();
    EXPECT_EQ(front.mapPath(), "maps/level.tmj");
    // A tile is 0.5 units here, so the offset of 8 pixels is 0.25 and 16 pixels is 0.5. From the
    // origin (-1, 2) that gives (-0.75, 1.5).
    EXPECT_EQ(front.tileLayer()->name, "Front");
    // Top-left at the origin, moved by the layer's offset of half a cell right, one cell down.
    EXPECT_EQ(front.layerOrigin(*front.tileLayer()), (Vec2{-0.75f, 1.5f}));
    // Two columns right is -0.75 + 2 * 0.5 = 0.25, and the bottom of row 1 is 1.5 - 2 * 0.5 = 0.5.
    EXPECT_EQ(front.cellCorner(*front.tileLayer(), 2, 1), (Vec2{0.25f, 0.5f}));
    EXPECT_EQ(front.color().a, 0.5f);
    front.setColor({1, 1, 1, 0.25f});
    EXPECT_EQ(front.color().a, 0.25f);

    // The collider's only box is the one cell, in the world through the object.
    rt.frames(1);
    auto& world = rt.scene().system<PhysicsWorld>();
    LayerMask all{0xFFFFFFFFu};
    // With the object at x = 10 the cell covers x from 10.25 to 10.75 and y from 0.5 to 1. The
    // first probe is its middle; the second lies 0.25 left of it, further than its radius reaches.
    EXPECT_NE(world.overlapCircle({10.5f, 0.75f}, 0.05f, all), nullptr);
    EXPECT_EQ(world.overlapCircle({10.0f, 0.75f}, 0.05f, all), nullptr);
    // The collider names no layer of its own and takes the one its Tilemap draws, "Front", where
    // only the last cell holds a tile.
    EXPECT_EQ(rt.object("front").getComponent<TilemapCollider>()->rects().size(), 1u);
}

}  // namespace
}  // namespace gh::test
