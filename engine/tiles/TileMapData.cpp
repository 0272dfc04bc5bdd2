/*
 * Reads an orthogonal Tiled map in JSON form into a TileMapData and answers lookups on the result.
 * A parser object does the reading in one pass: map size, then tilesets, then layers, in that
 * order because tile cells are checked against the sorted tilesets. Tileset tables are sorted
 * while loading, and the lookups at the end rely on that order for their binary searches. Input
 * that breaks a rule raises a DataError naming the map and, where known, the tileset, layer or
 * object. Nothing is returned from a load that fails halfway.
 */
#include "engine/tiles/TileMapData.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "engine/core/ContentRoot.h"
#include "engine/core/DataError.h"
#include "engine/core/JsonReader.h"

namespace gh {

using Json = nlohmann::json;

namespace {

// A cell's 32-bit value carries its flips in the top bits and the tile id below them: 0x80000005
// is tile 5 mirrored horizontally.
constexpr uint32_t kFlagHorizontal = 0x80000000u;
constexpr uint32_t kFlagVertical = 0x40000000u;
constexpr uint32_t kFlagDiagonal = 0x20000000u;
constexpr uint32_t kFlagHexRotation = 0x10000000u;  // hexagonal maps only; dropped here
// Covers the top four bits, so masking with its complement leaves ids up to 0x0FFFFFFF.
constexpr uint32_t kFlagBits = kFlagHorizontal | kFlagVertical | kFlagDiagonal | kFlagHexRotation;
// Guards the allocation of a layer against a corrupt size.
constexpr int64_t kMaxCells = int64_t{1} << 24;

std::string inQuotes(const std::string& s) {
    return "\"" + s + "\"";
}

// Standard base64 with padding; whitespace is skipped. No library on the machine offers it.
bool decodeBase64(const std::string& in, std::string& out) {
    // Gives the 6-bit value of a base64 character, or -1 for a character outside the alphabet.
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    out.clear();
    out.reserve(in.size() / 4 * 3);
    // Holds the bits not yet written out; `bits` counts how many low bits still matter. Older bits
    // drift up and fall off the unsigned value, and the 0xFF mask hides them before that.
    uint32_t acc = 0;
    int bits = 0, padding = 0;
    for (char c : in) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        int v = value(c);
        // Only whitespace and more padding may follow the first "=".
        if (v < 0 || padding > 0) return false;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        // A byte is ready once 8 bits are waiting. For "TW" the values 19 and 22 give 1238 in 12
        // bits; shifted right by 4 that is 77, the letter M, and 4 bits stay for the next round.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFFu));
        }
    }
    // Bits left over at the end are dropped. The length of the result is judged by readTileLayer,
    // which knows how many bytes the layer needs.
    return padding <= 2;
}

// zlib or gzip stream (told apart by its header) into exactly `expected` bytes.
bool inflateExact(const std::string& in, size_t expected, std::string& out) {
    out.assign(expected, '\0');
    z_stream zs{};
    // 15 is the largest window, and adding 32 makes zlib detect a zlib or gzip header by itself.
    // After a failed init there is nothing to release.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
    // zlib declares its input pointer non-const by default but does not write through it.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    // All input and the whole output buffer are handed over at once, so a single call must finish.
    // A longer stream runs out of room and never reaches Z_STREAM_END; a shorter one ends with
    // total_out below `expected`.
    int rc = inflate(&zs, Z_FINISH);
    const bool ok = rc == Z_STREAM_END && zs.total_out == expected;
    inflateEnd(&zs);
    return ok;
}

}  // namespace

// Builds one TileMapData per parse() call. The helper methods share the map under construction
// through map_ and the running cell count in totalCells_, and they report errors by throwing, so
// each may assume that the steps before it succeeded.
class TileMapParser {
  public:
    TileMapParser(const ContentRoot& content, std::string path)
        : content_(content), path_(std::move(path)) {}

    std::shared_ptr<TileMapData> parse() {
        auto map = std::make_shared<TileMapData>();
        // A plain pointer for the helpers; ownership stays with the local shared_ptr, which frees
        // the half-built map if a step throws.
        map_ = map.get();
        map_->path_ = path_;
        const Json root = readJsonFile(content_, path_);
        const JsonReader r(root, path_);
        if (!root.is_object()) fail("expected a Tiled map object");
        // The "type" key may be absent, but when present it must say "map"; this catches a tileset
        // file passed by mistake.
        if (auto t = root.find("type"); t != root.end() && *t != "map")
            fail("is not a Tiled map (type " + jsonTypeName(*t) +
                 (t->is_string() ? " " + inQuotes(t->get<std::string>()) : "") + ")");
        const std::string orientation =
            r.has("orientation") ? r.key("orientation").string() : std::string();
        // A missing orientation arrives here as an empty string and is refused as well.
        if (orientation != "orthogonal")
            fail("orientation " + inQuotes(orientation) + " is not supported (only orthogonal)");
        if (r.boolean("infinite", false))
            fail("infinite maps are not supported (untick \"Infinite\" in the map properties)");
        map_->width_ = r.key("width").integer(1, 100000);
        map_->height_ = r.key("height").integer(1, 100000);
        map_->tileWidth_ = r.key("tilewidth").integer(1, 4096);
        map_->tileHeight_ = r.key("tileheight").integer(1, 4096);
        // Widened before multiplying, since 100000 x 100000 does not fit in an int. 4096 x 4096 is
        // exactly the limit and passes; 5000 x 5000 does not.
        if (int64_t{map_->width_} * map_->height_ > kMaxCells)
            fail("is too large (" + std::to_string(map_->width_) + " x " +
                 std::to_string(map_->height_) + " cells)");

        // has() must come first: operator[] on a const JSON object requires the key to exist.
        if (!r.has("tilesets") || !root["tilesets"].is_array()) fail("has no \"tilesets\" list");
        const JsonReader tilesets = r.key("tilesets");
        for (size_t i = 0; i < tilesets.size(); ++i) readTileset(tilesets[i]);
        // The file may list tilesets in another order. The overlap check below and tilesetOf()
        // both need them ascending by first id.
        std::sort(map_->tilesets_.begin(), map_->tilesets_.end(),
                  [](const Tileset& a, const Tileset& b) { return a.firstGid < b.firstGid; });
        // Once sorted, comparing neighbours is enough. A tileset starting at 1 with 100 tiles
        // covers ids 1 to 100, so the next may start at 101 but not at 100. Gaps between tilesets
        // are allowed.
        for (size_t i = 1; i < map_->tilesets_.size(); ++i) {
            const Tileset& prev = map_->tilesets_[i - 1];
            if (uint64_t{prev.firstGid} + static_cast<uint64_t>(prev.tileCount) >
                map_->tilesets_[i].firstGid)
                fail("tilesets " + inQuotes(prev.name) + " and " +
                     inQuotes(map_->tilesets_[i].name) + " overlap (check \"firstgid\")");
        }

        if (!r.has("layers") || !root["layers"].is_array()) fail("has no \"layers\" list");
        // Must follow the tilesets, because readTileLayer looks up each non-empty cell. The top
        // level starts with no offset, full opacity and visible.
        readLayers(r.key("layers"), Vec2{}, 1.0f, true, 0);
        return map;
    }

  private:
    // Groups inside groups deeper than this are surely not a hand-made map.
    static constexpr int kMaxGroupDepth = 64;

    // Being noreturn, these two let callers go on after a failed check without a return or else
    // branch.
    [[noreturn]] void fail(const std::string& msg) const { throw DataError(path_ + ": " + msg); }
    [[noreturn]] void failLayer(const std::string& layer, const std::string& msg) const {
        fail("layer " + inQuotes(layer) + ": " + msg);
    }

    // Reads one entry of the map's tileset list. The first id comes from the map itself, as the
    // same tileset file can start at different ids in different maps; the remaining fields come
    // from the external file or from the entry.
    void readTileset(const JsonReader& ref) {
        if (!ref.json().is_object()) ref.fail("a tileset entry is not an object");
        Tileset ts;
        // The upper bound, 0x0FFFFFFF, keeps the first id clear of the flag bits.
        ts.firstGid = static_cast<uint32_t>(
            ref.key("firstgid").integer(1, static_cast<int>(kFlagHexRotation - 1)));
        if (auto src = ref.find("source")) {
            if (!src->json().is_string()) src->fail("must be the path of a .tsj file");
            const std::string source = src->string();
            const std::string file = ContentRoot::sibling(path_, source);
            // Tested before the file is read, so that the message names the format instead of
            // reporting a JSON syntax error.
            if (file.size() >= 4 && file.compare(file.size() - 4, 4, ".tsx") == 0)
                fail("tileset " + inQuotes(source) + " is in XML (.tsx); save it as JSON (.tsj)");
            Json j;
            // Errors are rethrown with the map's path and the tileset's source in front, so the
            // message shows which map refers to the bad file.
            try {
                j = readJsonFile(content_, file);
                if (!j.is_object()) JsonReader(j, file).object();
            } catch (const DataError& e) {
                fail("tileset " + inQuotes(source) + ": " + e.what());
            }
            // Kept outside the try block: readTilesetBody names the tileset in its own messages,
            // and wrapping them here would name it twice.
            readTilesetBody(JsonReader(j, file), file, ts);
        } else {
            readTilesetBody(ref, path_, ts);
        }
        map_->tilesets_.push_back(std::move(ts));
    }

    // The fields of a tileset; `file` is where it was written (the map for an embedded one),
    // which its image path is relative to.
    void readTilesetBody(const JsonReader& body, const std::string& file, Tileset& ts) {
        // The name serves in error messages too, so a missing one gets a placeholder rather than
        // stopping the load.
        ts.name = body.has("name") && body.json()["name"].is_string() ? body.key("name").string()
                                                                      : "(unnamed)";
        // Named like the map's own messages: `tileset "x" (its file):`.
        const JsonReader j(
            body.json(), path_,
            "tileset " + inQuotes(ts.name) + (file == path_ ? std::string() : " (" + file + ")"));
        if (!j.has("image") || !j.json()["image"].is_string())
            j.fail("has no single \"image\" (image-collection tilesets are not supported)");
        ts.image = ContentRoot::sibling(file, j.key("image").string());
        // Called only for its check; the result is not kept. A failure is raised again with the
        // tileset's name, at load time rather than when the image is first needed.
        try {
            content_.resolve(ts.image);
        } catch (const DataError& e) {
            j.fail(e.what());
        }
        constexpr int kMaxPixels = 1 << 16;
        ts.imageWidth = j.key("imagewidth").integer(1, kMaxPixels);
        ts.imageHeight = j.key("imageheight").integer(1, kMaxPixels);
        ts.tileWidth = j.key("tilewidth").integer(1, kMaxPixels);
        ts.tileHeight = j.key("tileheight").integer(1, kMaxPixels);
        ts.columns = j.key("columns").integer(1, kMaxPixels);
        ts.tileCount = j.key("tilecount").integer(1, 1 << 24);
        ts.margin = j.integer("margin", 0, kMaxPixels, 0);
        ts.spacing = j.integer("spacing", 0, kMaxPixels, 0);
        // Rounds up so that a partly filled last row counts: 10 tiles in 4 columns give 13 / 4 = 3
        // rows.
        const int rows = (ts.tileCount + ts.columns - 1) / ts.columns;
        // Spacing lies between tiles only, so the one after the last tile is taken off. With
        // margin 1, spacing 2 and 4 columns of 16 pixels, 1 + 4 * 18 - 2 = 71 pixels of width are
        // needed. The sum is 64-bit because the largest allowed values overflow an int. source()
        // relies on this check to stay inside the stated image size.
        if (ts.margin + int64_t{ts.columns} * (ts.tileWidth + ts.spacing) - ts.spacing >
                ts.imageWidth ||
            ts.margin + int64_t{rows} * (ts.tileHeight + ts.spacing) - ts.spacing > ts.imageHeight)
            j.fail(std::to_string(ts.tileCount) + " tiles in " + std::to_string(ts.columns) +
                   " columns do not fit the " + std::to_string(ts.imageWidth) + "x" +
                   std::to_string(ts.imageHeight) + " image");
        if (auto off = j.find("tileoffset"); off && off->json().is_object())
            ts.tileOffsetPixels = {static_cast<float>(off->integer("x", -65536, 65536, 0)),
                                   static_cast<float>(off->integer("y", -65536, 65536, 0))};
        // This list is optional and may skip tiles; a tile not in it simply has no shape and no
        // properties.
        if (auto tiles = j.find("tiles"); tiles && tiles->json().is_array()) {
            for (size_t i = 0; i < tiles->size(); ++i) {
                const JsonReader t = (*tiles)[i];
                if (!t.json().is_object()) continue;
                // Ids here count from 0 within the tileset, unlike the map-wide ids in the cells.
                const int id = t.key("id").integer(0, ts.tileCount - 1);
                // The shape is read before the properties, since a tile without a property list
                // leaves the loop just below.
                if (auto group = t.named("tile " + std::to_string(id)).find("objectgroup"))
                    readTileShape(*group, id, ts);
                auto props = t.json().find("properties");
                if (props == t.json().end() || !props->is_array()) continue;
                // Flattens Tiled's list into one object: [{"name": "solid", "value": true}]
                // becomes {"solid": true}. Malformed entries are skipped, a missing value becomes
                // null, and the last of two equal names wins. Object properties in readObjectLayer
                // are stricter.
                Json values = Json::object();
                for (auto& p : *props) {
                    if (!p.is_object()) continue;
                    auto name = p.find("name");
                    if (name == p.end() || !name->is_string()) continue;
                    auto value = p.find("value");
                    values[name->get<std::string>()] = value == p.end() ? Json() : *value;
                }
                ts.tileProperties.emplace_back(id, std::move(values));
            }
            // tileProperty() and tileShape() search these two tables by binary search on the local
            // id, so neither may be left unsorted.
            std::sort(ts.tileProperties.begin(), ts.tileProperties.end(),
                      [](auto& a, auto& b) { return a.first < b.first; });
            std::sort(ts.tileShapes.begin(), ts.tileShapes.end(),
                      [](auto& a, auto& b) { return a.first < b.first; });
        }
    }

    // A tile's collision objects (Tiled's collision editor): the bounds of its rectangles.
    static void readTileShape(const JsonReader& group, int id, Tileset& ts) {
        // Merges the rectangles into a single box, so the space between two separate rectangles
        // becomes part of the shape.
        const JsonReader objects = group.object().key("objects");
        objects.array();
        constexpr float kMaxPixels = 1 << 16;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool any = false;
        for (size_t i = 0; i < objects.size(); ++i) {
            const JsonReader o = objects[i];
            o.object();
            // Tiled marks the other kinds of object with one of these keys; a plain rectangle has
            // none of them.
            for (const char* shape : {"ellipse", "point", "polygon", "polyline", "text"})
                if (o.has(shape))
                    o.fail(std::string("only rectangles can be collision shapes, not ") + shape +
                           "s");
            if (auto r = o.find("rotation"); r && r->number() != 0)
                r->fail("a collision rectangle may not be rotated");
            const float x = o.key("x").number(-kMaxPixels, kMaxPixels),
                        y = o.key("y").number(-kMaxPixels, kMaxPixels),
                        w = o.key("width").number(0, kMaxPixels),
                        h = o.key("height").number(0, kMaxPixels);
            // The range check above lets zero through, which would add a box without area.
            if (!(w > 0) || !(h > 0)) o.fail("a collision rectangle needs a positive size");
            // The first rectangle sets the bounds instead of being merged with the initial zeros,
            // which would stretch the box to the tile's corner. Rectangles at (2, 4) sized 6 x 4
            // and at (10, 0) sized 4 x 8 give corners (2, 0) and (14, 8), stored as a 12 x 8 box
            // at (2, 0).
            x0 = any ? std::min(x0, x) : x, y0 = any ? std::min(y0, y) : y;
            x1 = any ? std::max(x1, x + w) : x + w, y1 = any ? std::max(y1, y + h) : y + h;
            any = true;
        }
        // An empty object list records nothing, so tileShape() returns null for that tile.
        if (any) ts.tileShapes.emplace_back(id, TileBox{x0, y0, x1 - x0, y1 - y0});
    }

    // Walks the layer tree and flattens it: groups leave no entry of their own, and their children
    // are added in file order with the group's settings folded in. Offsets add up, opacities
    // multiply, and a hidden group hides all within it. A layer at offset 8 and opacity 0.5 in a
    // group at 16 and 0.5 ends up at 24 and 0.25.
    void readLayers(const JsonReader& list, Vec2 offset, float opacity, bool visible, int depth) {
        for (size_t i = 0; i < list.size(); ++i) {
            const JsonReader entry = list[i];
            if (!entry.json().is_object()) entry.fail("a layer entry is not an object");
            const Json& l = entry.json();
            const std::string name =
                l.contains("name") && l["name"].is_string() ? l["name"].get<std::string>() : "";
            const JsonReader layer(l, path_, "layer " + inQuotes(name));
            const std::string type = layer.string("type", "");
            Vec2 off = offset;
            constexpr float kMaxOffset = 1 << 24;
            if (auto x = layer.find("offsetx")) off.x += x->number(-kMaxOffset, kMaxOffset);
            if (auto y = layer.find("offsety")) off.y += y->number(-kMaxOffset, kMaxOffset);
            float op = opacity;
            if (auto o = layer.find("opacity")) op *= o->number(0, 1);
            const bool vis = visible && layer.boolean("visible", true);
            if (type == "group") {
                // Bounds the recursion, so a deeply nested file ends in an error instead of
                // exhausting the stack.
                if (depth >= kMaxGroupDepth)
                    layer.fail("groups nest deeper than " + std::to_string(kMaxGroupDepth));
                if (auto inner = layer.find("layers"); inner && inner->json().is_array())
                    readLayers(*inner, off, op, vis, depth + 1);
            } else if (type == "tilelayer") {
                readTileLayer(l, name, off, op, vis);
            } else if (type == "objectgroup") {
                // Objects take only the offset. Opacity and visibility are not passed on, so the
                // objects of a hidden layer are loaded like the others.
                readObjectLayer(layer, name, off);
            } else if (type != "imagelayer") {
                // Image layers are passed over silently. A layer without a type has an empty one
                // and is refused here.
                failLayer(name, "unknown layer type " + inQuotes(type));
            }
        }
    }

    // Reads the objects of one layer with their positions in map pixels. A layer without objects
    // is still recorded under its name.
    void readObjectLayer(const JsonReader& layer, const std::string& name, Vec2 offset) {
        ObjectLayer out;
        out.name = name;
        if (auto objects = layer.find("objects")) {
            objects->array();
            constexpr float kMaxCoord = 1 << 24;
            for (size_t i = 0; i < objects->size(); ++i) {
                const JsonReader raw = (*objects)[i];
                raw.object();
                TileObject o;
                // Id and name are read through `raw` first because the label is made from them;
                // `obj` then wraps the same JSON so that later errors name the layer and the
                // object.
                o.id = raw.integer("id", 0, std::numeric_limits<int>::max(), 0);
                o.name = raw.string("name", "");
                const std::string label = "object " + std::to_string(o.id) +
                                          (o.name.empty() ? "" : " " + inQuotes(o.name));
                const JsonReader obj(raw.json(), path_, "layer " + inQuotes(name) + ", " + label);
                o.place = obj.where();
                // "class" is used only when "type" is absent.
                o.type = obj.string("type", obj.string("class", ""));
                // An absent number counts as 0, so an object without width and height gets a zero
                // size.
                auto coord = [&](const char* key) {
                    auto v = obj.find(key);
                    return v ? v->number(-kMaxCoord, kMaxCoord) : 0.0f;
                };
                // `offset` already includes those of the enclosing groups and of the layer itself.
                o.positionPixels = {offset.x + coord("x"), offset.y + coord("y")};
                o.sizePixels = {coord("width"), coord("height")};
                // Placed by its top-left corner and unturned: what Tiled turns, or anchors at
                // its bottom (a tile object), would land somewhere else than it is drawn.
                if (coord("rotation") != 0)
                    obj.key("rotation").fail("a placed object cannot be turned on the map");
                if (obj.find("gid"))
                    obj.key("gid").fail(
                        "a tile object cannot be placed: draw a rectangle or a point");
                if (auto props = obj.find("properties")) {
                    props->array();
                    for (size_t k = 0; k < props->size(); ++k) {
                        const JsonReader p = (*props)[k];
                        p.object();
                        const std::string key = p.key("name").string();
                        const JsonReader named = p.named("property " + inQuotes(key));
                        // Without this, the later value would silently replace the earlier one.
                        if (o.properties.contains(key)) named.fail("is set twice");
                        nlohmann::json value = named.key("value").json();
                        // Tiled writes colours alpha first, "#aarrggbb"; fields read "#rrggbbaa".
                        if (p.string("type", "") == "color" && value.is_string() &&
                            value.get_ref<const std::string&>().size() == 9) {
                            // Nine characters are "#" plus eight digits: "#80ff0000" becomes
                            // "#ff000080", while a seven-character "#rrggbb" passes unchanged.
                            // `argb` refers into `value`, which works because the new text is
                            // complete before it is assigned.
                            const std::string& argb = value.get_ref<const std::string&>();
                            value = "#" + argb.substr(3) + argb.substr(1, 2);
                        }
                        o.properties[key] = std::move(value);
                    }
                }
                out.objects.push_back(std::move(o));
            }
        }
        map_->objectLayers_.push_back(std::move(out));
    }

    // Decodes one tile layer in two stages: the encoding-specific part fills `raw` with 32-bit
    // values, then a common part splits each into tile id and flips and checks the id. The layer
    // joins the map only once all its cells have passed.
    void readTileLayer(const Json& l, const std::string& name, Vec2 offset, float opacity,
                       bool visible) {
        if (l.contains("chunks")) failLayer(name, "chunked (infinite) layers are not supported");
        TileLayer layer;
        layer.name = name;
        layer.offsetPixels = offset;
        layer.opacity = opacity;
        layer.visible = visible;
        layer.width = map_->width_;
        layer.height = map_->height_;
        // The layer's own size keys are optional, but when present they must match the map, whose
        // size is what the cell array uses.
        auto sizeOf = [&](const char* key, int mapValue) {
            auto it = l.find(key);
            if (it == l.end()) return;
            if (!it->is_number_integer())
                failLayer(name, inQuotes(key) + " must be a whole number");
            if (it->get<int64_t>() != mapValue)
                failLayer(name, inQuotes(key) + " " + it->dump() + " differs from the map's " +
                                    std::to_string(mapValue));
        };
        sizeOf("width", map_->width_);
        sizeOf("height", map_->height_);
        // Cannot overflow: parse() has already limited width times height to kMaxCells.
        const size_t count = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
        // The bound holds for the whole map: many layers of a small compressed file would
        // otherwise exhaust memory.
        totalCells_ += count;
        if (totalCells_ > static_cast<size_t>(kMaxCells))
            failLayer(name, "makes the map too large (more than " + std::to_string(kMaxCells) +
                                " cells in all layers)");

        auto data = l.find("data");
        if (data == l.end()) failLayer(name, "has no \"data\"");
        const JsonReader r(l, path_, "layer " + inQuotes(name));
        // Without an encoding, the data is taken to be a plain JSON list of numbers. The
        // compression setting is looked at only for base64.
        const std::string encoding = r.string("encoding", "csv");
        const std::string compression = r.string("compression", "");
        std::vector<uint32_t> raw;
        raw.reserve(count);
        if (encoding == "csv") {
            if (!data->is_array()) failLayer(name, "CSV \"data\" must be a list of numbers");
            for (auto& v : *data) {
                // raw.size() in these messages is the index of the value being read, as earlier
                // ones are already stored.
                if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<int64_t>() >= 0))
                    failLayer(name, "tile " + std::to_string(raw.size()) + " is not a tile id: " +
                                        (v.is_number() ? v.dump() : jsonTypeName(v)));
                const uint64_t gid = v.get<uint64_t>();
                // Checked before narrowing, since a cast alone would turn 4294967297 into a
                // valid-looking tile 1.
                if (gid > std::numeric_limits<uint32_t>::max())
                    failLayer(name, "tile " + std::to_string(raw.size()) +
                                        " is out of range: " + v.dump());
                raw.push_back(static_cast<uint32_t>(gid));
            }
        } else if (encoding == "base64") {
            if (!data->is_string()) failLayer(name, "base64 \"data\" must be a string");
            std::string bytes;
            if (!decodeBase64(data->get<std::string>(), bytes))
                failLayer(name, "\"data\" is not valid base64");
            if (compression == "zlib" || compression == "gzip") {
                std::string inflated;
                // Each cell takes four bytes. Knowing the size beforehand also keeps a small
                // compressed string from inflating without limit.
                if (!inflateExact(bytes, count * 4, inflated))
                    failLayer(name, compression + " data does not inflate to " +
                                        std::to_string(count) + " tiles");
                bytes = std::move(inflated);
            } else if (!compression.empty()) {
                failLayer(name, "unsupported compression " + inQuotes(compression) +
                                    " (use none, zlib or gzip)");
            }
            // Decides for uncompressed data; inflated data already has this size. The loop below
            // indexes `bytes` without further checks.
            if (bytes.size() != count * 4)
                failLayer(name, "base64 data has " + std::to_string(bytes.size()) +
                                    " bytes, expected " + std::to_string(count * 4) + " (" +
                                    std::to_string(count) + " tiles)");
            for (size_t i = 0; i < count; ++i) {
                // Goes through unsigned char because a plain char may be signed, and a byte such
                // as 0xFF would then spread ones over the higher bits. The bytes 05 00 00 80
                // combine to 0x80000005.
                auto b = [&](size_t k) {
                    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i * 4 + k]));
                };
                raw.push_back(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);  // little-endian
            }
        } else {
            failLayer(name, "unknown encoding " + inQuotes(encoding));
        }
        // Matters for the number list, whose length has not been compared yet; base64 data yields
        // exactly `count` values.
        if (raw.size() != count)
            failLayer(name, "has " + std::to_string(raw.size()) + " tiles, expected " +
                                std::to_string(count) + " (" + std::to_string(layer.width) + " x " +
                                std::to_string(layer.height) + ")");

        layer.cells.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t v = raw[i];
            TileCell& cell = layer.cells[i];
            // The hexagonal bit is removed with the others but not recorded. 0xA0000005 becomes
            // tile 5 with the horizontal and diagonal flips.
            cell.gid = v & ~kFlagBits;
            cell.flips = static_cast<uint8_t>(((v & kFlagHorizontal) ? kTileFlipHorizontal : 0) |
                                              ((v & kFlagVertical) ? kTileFlipVertical : 0) |
                                              ((v & kFlagDiagonal) ? kTileFlipDiagonal : 0));
            // Id 0 means an empty cell. Its flips are cleared so that empty cells are all alike,
            // and it belongs to no tileset, so the lookup is skipped.
            if (cell.gid == 0) {
                cell.flips = 0;
                continue;
            }
            // Ensures that non-empty cells of a loaded map have a tileset. In the message, index
            // 23 of a layer 10 wide reads as column 3, row 2.
            if (!map_->tilesetOf(cell.gid))
                failLayer(name, "tile id " + std::to_string(cell.gid) + " at column " +
                                    std::to_string(i % layer.width) + ", row " +
                                    std::to_string(i / layer.width) + " is in no tileset");
        }
        map_->layers_.push_back(std::move(layer));
    }

    // Held by reference, so the content root must outlive the parser.
    const ContentRoot& content_;
    std::string path_;
    TileMapData* map_ = nullptr;
    size_t totalCells_ = 0;  // across layers
};

// Each load uses a fresh temporary parser, so no cell count or map pointer carries over. Throws
// DataError when the map is refused.
std::shared_ptr<TileMapData> TileMapData::load(const ContentRoot& content,
                                               const std::string& path) {
    return TileMapParser(content, path).parse();
}

// Searches tile layers only, by exact name; with duplicate names the first in file order wins. The
// pointer leads into this map and must not outlive it.
const TileLayer* TileMapData::layer(std::string_view name) const {
    for (const TileLayer& l : layers_)
        if (l.name == name) return &l;
    return nullptr;
}

// Gives a readable list such as "ground", "walls" with the quotes included, or the bare word none
// when there are no tile layers.
std::string TileMapData::layerNames() const {
    std::string s;
    for (const TileLayer& l : layers_) s += (s.empty() ? "\"" : ", \"") + l.name + "\"";
    return s.empty() ? "none" : s;
}

// Expects an id without flip bits, as stored in TileCell. With tilesets starting at 1 and 101, id
// 100 finds the second as the first one beyond it and steps back to the first. If that has 100
// tiles, offset 99 is inside; if it has 64, the id lies in a gap and the result is null.
const Tileset* TileMapData::tilesetOf(uint32_t gid) const {
    // The last tileset starting at or before the gid, if the gid is inside it.
    auto it = std::upper_bound(tilesets_.begin(), tilesets_.end(), gid,
                               [](uint32_t g, const Tileset& t) { return g < t.firstGid; });
    // Covers ids below the first tileset, including 0, and an empty list; stepping back from
    // begin() would be invalid.
    if (it == tilesets_.begin()) return nullptr;
    --it;
    // The unsigned difference cannot wrap, because the tileset found starts at or before the id.
    if (gid - it->firstGid >= static_cast<uint32_t>(it->tileCount)) return nullptr;
    return &*it;
}

// Finds the pixel rectangle of a cell's tile in its tileset image. Returns false and leaves `out`
// untouched for an empty cell or an unknown id. out.tileset points into this map.
bool TileMapData::source(const TileCell& cell, TileSource& out) const {
    if (cell.empty()) return false;
    const Tileset* ts = tilesetOf(cell.gid);
    if (!ts) return false;
    const int local = static_cast<int>(cell.gid - ts->firstGid);
    out.tileset = ts;
    // Tiles run row by row from the top left. With 4 columns, 16-pixel tiles, margin 1 and spacing
    // 2, local tile 6 is column 2, row 1, so x = 1 + 2 * 18 = 37 and y = 1 + 18 = 19.
    out.x = ts->margin + (local % ts->columns) * (ts->tileWidth + ts->spacing);
    out.y = ts->margin + (local / ts->columns) * (ts->tileHeight + ts->spacing);
    out.width = ts->tileWidth;
    out.height = ts->tileHeight;
    out.flips = cell.flips;
    return true;
}

// Returns the merged collision box in the tile's own pixels, as drawn in the tileset: flips are
// not applied, since only the id is passed in. Null means that the id is unknown or the tile has
// no shape.
const TileBox* TileMapData::tileShape(uint32_t gid) const {
    const Tileset* ts = tilesetOf(gid);
    if (!ts) return nullptr;
    const int local = static_cast<int>(gid - ts->firstGid);
    auto it = std::lower_bound(ts->tileShapes.begin(), ts->tileShapes.end(), local,
                               [](const auto& p, int id) { return p.first < id; });
    // lower_bound stops at the first id not below the wanted one, so it may land on a later tile;
    // the id has to be compared.
    return it == ts->tileShapes.end() || it->first != local ? nullptr : &it->second;
}

// Null means that the tile or the property is absent. A property written without a value is
// present, and gives a pointer to a JSON null instead.
const nlohmann::json* TileMapData::tileProperty(uint32_t gid, std::string_view name) const {
    const Tileset* ts = tilesetOf(gid);
    if (!ts) return nullptr;
    const int local = static_cast<int>(gid - ts->firstGid);
    auto it = std::lower_bound(ts->tileProperties.begin(), ts->tileProperties.end(), local,
                               [](const auto& p, int id) { return p.first < id; });
    if (it == ts->tileProperties.end() || it->first != local) return nullptr;
    auto v = it->second.find(std::string(name));
    return v == it->second.end() ? nullptr : &*v;
}

}  // namespace gh
