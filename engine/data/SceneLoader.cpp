/*
 * Builds scene objects from JSON in two passes. The first creates objects and components and reads
 * their fields, while references are queued as links; the second, finish, runs the links once
 * every object exists and then checks required fields and validators. A scene file, the object
 * layers of its tile maps and a single template instance go through the same entry-building code.
 * SceneLoader wraps each build in a creation batch that is closed only after finish succeeds, and
 * install hooks these entry points into the runtime. One Loader serves one load, because its
 * current scope, object path and counters are shared by all its methods.
 */
#include "engine/data/SceneLoader.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "engine/core/JsonReader.h"
#include "engine/tiles/TileMapData.h"
#include "engine/tiles/Tilemap.h"

namespace gh {

namespace {

// A parsed template file, cached per scene like any asset.
struct TemplateSource {
    // buildPlacement keeps a pointer to this value while it builds children, which may load
    // further templates, so a source must stay in place in the scene's cache for the whole load.
    Json json;
    // Built once in this scene (or being built: templates may name each other).
    bool checked = false;
};

// Counts templates placed inside templates, not parents and children. Depths 0 to 15 pass, so a
// template that includes itself fails at its seventeenth placement.
constexpr int kMaxTemplateDepth = 16;
// Bounds on what one load may build, so that hostile data ends in a message, not in a stack
// overflow or gigabytes of objects.
constexpr int kMaxObjectDepth = 128;
// Nesting limits alone do not bound the total: a template placing ten copies of another, five
// levels down, already asks for 100,000 objects.
constexpr size_t kMaxObjectsPerLoad = 50000;

// Where references of a file resolve: a scene's top level, or a template's root.
struct Scope {
    // Only used in messages; for an object from a tile map it holds that object's place instead of
    // a file path.
    std::string file;
    // Null means the scene's top level. readComponents also compares roots to tell whether a
    // component was made by the same template instance or scene as the entry being read.
    SceneObject* root = nullptr;
};

// A template a field names, built once to see that it loads; its fault is reported as the
// field's.
void checkTemplateFrom(LoadContext& ctx, const std::string& path) {
    try {
        SceneLoader::checkTemplate(ctx.scene(), path);
    } catch (const DataError& e) {
        ctx.fail(e.what());
    }
}

class Loader final : public LoadContext {
  public:
    Loader(Runtime& runtime, Scene& scene) : runtime_(runtime), scene_(scene) {}

    Runtime& runtime() override { return runtime_; }
    Scene& scene() override { return scene_; }

    // The prefix of error messages, built from whatever scope_, objectPath_ and component_ hold
    // now, for example "scenes/level1.json: object 'door/knob', component Mover". Code that moves
    // to another object or file must update these three before it can fail, or the message points
    // to the wrong place.
    std::string location() const override {
        std::string s = scope_.file;
        if (!objectPath_.empty()) s += ": object '" + objectPath_ + "'";
        if (!component_.empty()) s += ", component " + component_;
        return s;
    }

    // Copies the whole reading position along with the link, because by the time finish runs it
    // the loader has moved on. The owner field and its read count let finish recognize links that
    // a later read has replaced.
    void deferLink(std::function<void(LoadContext&)> fn) override {
        deferred_.push_back(
            {std::move(fn), scope_, objectPath_, component_, fieldPath(), reading_, readCount()});
    }

    // Looks up "#path" below the template root when the scope has one, else from the top of the
    // scene. In a template "#" alone is the root; in a scene it names nothing and fails. The
    // result is never null, as fail does not return, and the reference codec relies on that when
    // it calls getComponent on it.
    SceneObject* resolve(const std::string& path) override {
        if (path.empty() || path[0] != '#')
            fail("expected a reference \"#id/path\", got \"" + path + "\"");
        std::string rest = path.substr(1);
        SceneObject* found = nullptr;
        if (scope_.root) {
            found = rest.empty() ? scope_.root : scope_.root->findChild(rest);
        } else if (!rest.empty()) {
            found = scene_.findByPath(rest);
        }
        if (!found) {
            fail("reference \"" + path + "\" names no object" +
                 (scope_.root ? " of this template" : std::string(" of the scene")));
        }
        return found;
    }

    // Turns a layer name into an index from 0 to 31. A project without that name fails the load
    // instead of putting the object on some default layer.
    int layer(const std::string& name) override {
        int idx = runtime_.layerIndex(name);
        if (idx < 0 || idx >= 32)
            fail("unknown layer \"" + name + "\" (see project.json \"layers\")");
        return idx;
    }

    void checkTemplate(const std::string& path) override { checkTemplateFrom(*this, path); }

    void buildScene(const Json& root, const std::string& file) {
        scope_ = {file, nullptr};
        if (!root.is_object()) fail("a scene file holds an object with \"objects\"");
        for (auto& [k, v] : root.items())
            if (k != "objects" && k != "comment")
                fail("unknown key \"" + k + "\" (a scene has \"objects\")");
        auto objects = root.find("objects");
        if (objects == root.end() || !objects->is_array())
            fail("a scene needs an array \"objects\"");
        // Shared by the file's entries and the map objects placed after them, so a map object
        // cannot take the id of a top-level object from the scene file.
        std::set<std::string> ids;
        for (auto& o : *objects) buildEntry(o, nullptr, ids, 0);
        placeMapObjects(ids, file);
    }

    // Objects of the tile maps' object layers become placements at their place in the world
    // (the format is in tools/README.md, "Placing objects in Tiled"): one whose type names a
    // template ("level/gem" for templates/level/gem.json) places it, one without a type but
    // with properties is a plain object, and one named "parent/child" is a child of an object
    // the same map places. Read like the scene's own entries, each with its map, layer and
    // object named in messages. Each map is read once, by the first object that draws it.
    void placeMapObjects(std::set<std::string>& ids, const std::string& file) {
        // The holders are collected before anything is placed, since placing adds to
        // scene_.objects() during the walk. The insert into seen comes last in the condition, so
        // an object that has a parent does not use up the map's path for a later one at the top
        // level.
        std::vector<SceneObject*> maps;
        std::set<std::string> seen;
        for (const auto& o : scene_.objects())
            if (const Tilemap* t = o->getComponent<Tilemap>();
                t && t->map() && !o->parent() && seen.insert(t->mapPath()).second)
                maps.push_back(o.get());
        for (SceneObject* holder : maps) {
            const Tilemap& t = *holder->getComponent<Tilemap>();
            MapNodes nodes;
            std::vector<const TileObject*> named;  // "parent/child", placed after the rest
            for (const ObjectLayer& layer : t.map()->objectLayers())
                for (const TileObject& obj : layer.objects) {
                    // A name with a slash is kept even without a type or properties, as its
                    // position alone may move a child of a template. An object without a slash,
                    // type and properties is skipped.
                    if (obj.name.find('/') != std::string::npos)
                        named.push_back(&obj);
                    else if (!obj.type.empty() || !obj.properties.empty())
                        addMapNode(nodes, obj, t, holder->position(), std::nullopt);
                }
            // Parents before their children, else in the map's order.
            auto depth = [](const TileObject* o) {
                return std::count(o->name.begin(), o->name.end(), '/');
            };
            // Sorting by the number of slashes puts "a/b" before "a/b/c", so the parent's node is
            // found when its child is added. The sort is stable, which keeps the map's order among
            // names of equal depth.
            std::stable_sort(named.begin(), named.end(),
                             [&](auto* a, auto* b) { return depth(a) < depth(b); });
            for (const TileObject* obj : named) {
                enterMapObject(*obj);
                const size_t slash = obj->name.rfind('/');
                const std::string parentPath = obj->name.substr(0, slash);
                auto parent = nodes.byPath.find(parentPath);
                if (parentPath.empty() || parent == nodes.byPath.end())
                    fail("names a child of '" + parentPath + "', which this map does not place");
                // A node made only by a property such as "left/Mover.speed" has no place on the
                // map, so there is no point to measure its child's offset from.
                if (!nodes.list[parent->second].world)
                    fail("'" + parentPath + "' has no place on the map to place its child from");
                addMapNode(nodes, *obj, t, holder->position(), parent->second);
            }
            // Only now are objects made. By then every property and map position has been gathered
            // in its node, so each entry is read once and complete. Parents stand earlier in the
            // list, so a parent, with any children its template brings, exists when its child's
            // turn comes.
            for (const MapNode& n : nodes.list) {
                scope_ = {n.place, nullptr};
                if (n.parentPath.empty()) {
                    buildEntry(n.entry, nullptr, ids, 0);
                    continue;
                }
                SceneObject* parent = scene_.findByPath(n.parentPath);
                objectPath_.clear();
                component_.clear();
                if (!parent) fail("'" + n.parentPath + "' was not placed");
                const std::string& id = n.entry["id"].get_ref<const std::string&>();
                SceneObject* existing = nullptr;
                std::set<std::string> siblings;
                for (SceneObject* c : parent->children()) {
                    siblings.insert(c->id());
                    if (c->id() == id) existing = c;
                }
                // A copy, because scope_ changes while the merge builds children, and the scope
                // passed down must stay the same throughout.
                const Scope here = scope_;
                // An entry with its own template cannot be merged into an existing child. It goes
                // to buildEntry, where the id already in siblings makes it fail as a duplicate.
                if (existing && !n.entry.contains("template"))
                    mergeChild(*existing, n.entry, here, 0);
                else
                    buildEntry(n.entry, parent, siblings, 0);
            }
        }
        scope_ = {file, nullptr};
    }

    // An entry of a map's object, or of a child it names by a property "child/Component.field".
    struct MapNode {
        std::string path;        // id path from the top: "walker1/left"
        std::string parentPath;  // empty at the top
        std::string place;       // the map object, for messages
        Json entry;
        std::optional<Vec3> world;  // where the object sits on the map
    };
    struct MapNodes {
        // Other code refers to nodes by index, since adding a node may move the list and leave
        // references to its elements dangling.
        std::vector<MapNode> list;  // parents before their children
        std::map<std::string, size_t> byPath;
    };

    void enterMapObject(const TileObject& obj) {
        scope_ = {obj.place, nullptr};
        objectPath_.clear();
        component_.clear();
    }

    // Adds the entry of `obj` (a top-level object, or a child of nodes[parent]) and of the
    // children its properties name.
    void addMapNode(MapNodes& nodes, const TileObject& obj, const Tilemap& t, Vec3 at,
                    std::optional<size_t> parent) {
        enterMapObject(obj);
        const Vec2 upp = t.unitsPerPixel();
        // Pixel positions count down from the map's top, world positions up, hence the minus on y.
        // With 0.0625 units per pixel, an object at (32, 16) of size 16 by 16 has its centre at
        // (40, 24), which is 2.5 right of and 1.5 below the map's origin.
        const Vec2 px = obj.positionPixels + obj.sizePixels * 0.5f;
        const Vec3 world{at.x + t.origin().x + px.x * upp.x, at.y + t.origin().y - px.y * upp.y,
                         at.z};
        std::string id = obj.name;
        size_t self = 0;
        if (parent) {
            const size_t slash = id.rfind('/');
            id = id.substr(slash + 1);
            if (id.empty()) fail("expected a name \"parent/child\"");
            // May return a node that a property of the parent made earlier; the map object then
            // adds to that entry. The reference to the node is taken after this call, as the call
            // can grow the list.
            self = mapChild(nodes, *parent, id, obj.place);
            MapNode& n = nodes.list[self];
            // A world position is set only by a map object, so finding one here means that two
            // objects on the map share this path.
            if (n.world) fail("'" + n.path + "' is on the map twice");
            n.place = obj.place;
            const Vec3 from = *nodes.list[*parent].world;
            // Stored relative to the parent: a parent at (10, 4) and a child at (12, 3) give (2,
            // -1). The caller has checked that the parent has a world position. Depth is 0 because
            // both lie on the same map.
            n.entry["position"] = {world.x - from.x, world.y - from.y, 0.0f};
        } else {
            self = nodes.list.size();
            // An unnamed object gets a node without an id and no entry in byPath, so it cannot
            // have children. When a name is repeated, byPath keeps the first node, and building
            // the second then fails on the duplicate id.
            nodes.list.push_back({id, {}, obj.place, Json::object(), {}});
            if (!id.empty()) {
                nodes.list[self].entry["id"] = id;
                nodes.byPath.emplace(id, self);
            }
            nodes.list[self].entry["position"] = {world.x, world.y, world.z};
        }
        nodes.list[self].world = world;
        if (!obj.type.empty())
            nodes.list[self].entry["template"] = "templates/" + obj.type + ".json";
        bool sized = false;
        for (const auto& [key, value] : obj.properties.items()) {
            if (key == "comment") {
                nodes.list[self].entry["comment"] = value;
                continue;
            }
            const size_t slash = key.rfind('/');
            // The dot is searched for after the last slash, so child names may contain dots. In
            // "left/arm/Mover.speed" the last slash is at 8 and the dot at 14, giving the type
            // "Mover" and the field "speed".
            const size_t dot = key.find('.', slash == std::string::npos ? 0 : slash + 1);
            const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
            if (dot == std::string::npos || dot == nameStart || dot + 1 == key.size())
                fail("property \"" + key + "\": expected Component.field or child/Component.field");
            size_t target = self;
            // Walks the child segments before the component name, making nodes as needed:
            // "left/arm/Mover.speed" visits "left", then "arm" under it, and stops once from has
            // passed the last slash. Without a slash the loop does not run and the property
            // belongs to the object itself.
            for (size_t from = 0; slash != std::string::npos && from <= slash;) {
                const size_t end = key.find('/', from);
                const std::string segment = key.substr(from, end - from);
                if (segment.empty())
                    fail("property \"" + key + "\": expected child/Component.field");
                target = mapChild(nodes, target, segment, obj.place);
                from = end + 1;
            }
            const std::string type = key.substr(nameStart, dot - nameStart);
            const std::string field = key.substr(dot + 1);
            Json v = value;
            // Only text for a structured field is parsed. For a plain string field the text stays
            // as written, so a value like "[1]" is not turned into an array.
            if (v.is_string() && takesJsonText(type, field))
                v = parseJson(v.get_ref<const std::string&>(),
                              obj.place + ", property \"" + key + "\"");
            mapComponent(nodes.list[target].entry, type)[field] = std::move(v);
            sized = sized || (target == self && type == "BoxCollider" && field == "size");
        }
        // The rectangle drawn on the map becomes the collider's size, if the template has a box on
        // its root and no property on the object set the size itself. At 0.0625 units per pixel,
        // 32 by 16 pixels give a size of 2 by 1.
        if (!sized && !obj.type.empty() && obj.sizePixels.x > 0 && obj.sizePixels.y > 0 &&
            templateHasRootBox(nodes.list[self].entry["template"].get_ref<const std::string&>()))
            mapComponent(nodes.list[self].entry, "BoxCollider")["size"] = {
                obj.sizePixels.x * upp.x, obj.sizePixels.y * upp.y};
    }

    // The child `id` of nodes[parent]'s entry, made if it is not there yet.
    size_t mapChild(MapNodes& nodes, size_t parent, const std::string& id,
                    const std::string& place) {
        const std::string parentPath = nodes.list[parent].path;
        if (parentPath.empty())
            fail("an object without a name cannot have children (\"" + id + "\")");
        const std::string path = parentPath + "/" + id;
        if (auto it = nodes.byPath.find(path); it != nodes.byPath.end()) return it->second;
        nodes.list.push_back({path, parentPath, place, Json{{"id", id}}, {}});
        nodes.byPath.emplace(path, nodes.list.size() - 1);
        return nodes.list.size() - 1;
    }

    // Finds or adds the entry's component of this type, so several properties of one component end
    // up in a single component entry. The returned reference holds only until another component is
    // added to the same entry.
    static Json& mapComponent(Json& entry, const std::string& type) {
        Json& components = entry["components"];
        if (components.is_null()) components = Json::array();
        for (Json& c : components)
            if (c["type"] == type) return c;
        return components.emplace_back(Json{{"type", type}});
    }

    // Tiled's properties are numbers, bools and text: text is JSON for a field of one of these.
    bool takesJsonText(const std::string& type, const std::string& field) const {
        // These names must match the valueType strings of the field codecs. An unknown component
        // or field gives false here and is reported later by readComponents, with the map object's
        // place.
        static const std::set<std::string> structured = {
            "array",     "vector", "vector2", "struct", "action list", "object action list",
            "layer mask"};
        const TypeInfo* t = runtime_.registry().find(type);
        const FieldInfo* f = t ? t->field(field) : nullptr;
        return f && structured.count(f->valueType) > 0;
    }

    // Whether the template's root has a BoxCollider; a broken template is reported when built.
    bool templateHasRootBox(const std::string& path) {
        try {
            const Json& tj = scene_.asset<TemplateSource>(path).json;
            auto components = tj.find("components");
            if (!tj.is_object() || components == tj.end() || !components->is_array()) return false;
            for (const Json& c : *components)
                if (c.is_object() && c.value("type", Json()) == "BoxCollider") return true;
        } catch (const DataError&) {
        }
        return false;
    }

    // Writes the call as a placement entry, so templates made at run time follow the same path as
    // those placed by a file. Position and rotation replace the template's own, while its scale
    // stays. No sibling ids are passed, so any number of instances may share an id.
    SceneObject& buildTemplateInstance(const std::string& path, Vec3 pos, Vec3 rot) {
        scope_ = {"(instantiate)", nullptr};
        Json placement = {{"template", path},
                          {"position", {pos.x, pos.y, pos.z}},
                          {"rotation", {rot.x, rot.y, rot.z}}};
        return buildPlacement(placement, nullptr, nullptr, 0);
    }

    // The linking pass, then the required references.
    void finish() {
        // Counts by index and copies the element, because running a link may queue another, and
        // growing the vector would invalidate iterators and references.
        for (size_t i = 0; i < deferred_.size(); ++i) {
            Deferred d = deferred_[i];
            // A link of a field that a placement read again points into replaced storage.
            if (d.read != readCounts_[d.owner]) continue;
            scope_ = d.scope;
            objectPath_ = d.objectPath;
            component_ = d.component;
            setFieldPath(d.fieldPath);
            d.fn(*this);
        }
        setFieldPath({});
        // Runs after all links, because a required reference is still null until its link has
        // filled it, and a validator may look at linked fields too.
        for (auto& c : created_) {
            for (auto& f : c.type->fields) {
                if (!f.required || !f.isSet || f.isSet(c.self)) continue;
                scope_ = c.scope;
                objectPath_ = c.objectPath;
                component_ = c.type->name;
                enter(f.name);
                fail("required reference is missing");
            }
            if (c.type->validate) {
                std::string problem = c.type->validate(c.self);
                if (!problem.empty()) {
                    scope_ = c.scope;
                    objectPath_ = c.objectPath;
                    component_ = c.type->name;
                    fail(problem);
                }
            }
        }
    }

  private:
    // A field of one component instance.
    using FieldOf = std::pair<const void*, const FieldInfo*>;
    struct Deferred {
        std::function<void(LoadContext&)> fn;
        Scope scope;
        std::string objectPath, component;
        std::vector<std::string> fieldPath;
        FieldOf owner;
        unsigned read;  // which read of the owner field registered it
    };
    // One record for each component made, not for each time it is read. It keeps the scope that
    // created it, so a missing reference is reported against the file that brought the component
    // in.
    struct Created {
        void* self;
        const TypeInfo* type;
        Scope scope;
        std::string objectPath;
        const SceneObject* owner;
    };

    // Links queued while no component field is being read use the empty key, whose count stays 0,
    // so finish never drops them.
    unsigned readCount() { return readCounts_[reading_]; }

    // depth counts template nesting and is passed on unchanged through plain objects; readChildren
    // limits the nesting of objects separately. The sibling ids belong to the caller, as they must
    // cover the whole list this entry is in.
    void buildEntry(const Json& j, SceneObject* parent, std::set<std::string>& siblingIds,
                    int depth) {
        // Until the object exists, errors are reported under its parent.
        objectPath_ = parent ? parent->idPath() : std::string();
        component_.clear();
        if (!j.is_object()) fail("expected an object entry, got " + jsonTypeName(j));
        if (j.contains("template"))
            buildPlacement(j, parent, &siblingIds, depth);
        else
            buildPlain(j, parent, &siblingIds, scope_, depth);
    }

    // "template" is left out on purpose: buildPlacement accepts it for its own entry, while the
    // root of a template file may not itself be a placement.
    static bool isObjectKey(const std::string& k) {
        static const std::set<std::string> keys = {"id",         "name",     "tag",      "layer",
                                                   "active",     "position", "rotation", "scale",
                                                   "components", "children", "comment"};
        return keys.count(k) > 0;
    }

    // The "id" (or else "name") of an object entry; empty when it has neither.
    std::string idIn(const Json& j) {
        for (const char* key : {"id", "name"}) {
            auto it = j.find(key);
            if (it == j.end()) continue;
            if (!it->is_string() || it->get<std::string>().empty())
                fail(std::string("\"") + key + "\" must be a non-empty string");
            std::string id = it->get<std::string>();
            // Object paths are split at '/' and references begin with '#', so an id with these
            // could not be addressed. The check for an empty text above makes id[0] valid here.
            if (id.find('/') != std::string::npos || id[0] == '#')
                fail("id \"" + id + "\" may not contain '/' or start with '#'");
            return id;
        }
        return {};
    }

    // An object from its header keys: those of the template (read as the template file's, for
    // messages), then the placement's on top.
    SceneObject& makeObject(const Json& header, const Json* templateHeader,
                            const std::string& templateFile, SceneObject* parent,
                            std::set<std::string>* siblingIds) {
        // The id comes from the placement, else from the template, else it is "object". The scope
        // is switched while the template's header is read, so that a bad id or value there is
        // reported against the template file and not the file placing it.
        const Scope outer = scope_;
        std::string id = idIn(header);
        if (id.empty() && templateHeader) {
            scope_ = {templateFile, nullptr};
            objectPath_.clear();
            id = idIn(*templateHeader);
            scope_ = outer;
        }
        if (id.empty()) id = "object";
        // A null set, as instantiate passes, turns the uniqueness check off for that one object.
        if (siblingIds && !siblingIds->insert(id).second)
            fail("two objects with the id \"" + id + "\"" +
                 (parent ? " under '" + parent->idPath() + "'" : std::string(" at the top level")));
        if (++objectsMade_ > kMaxObjectsPerLoad)
            fail("more than " + std::to_string(kMaxObjectsPerLoad) +
                 " objects in one load (do templates place each other over and over?)");
        SceneObject& o = scene_.createObject(id, parent);
        objectPath_ = o.idPath();
        component_.clear();
        if (templateHeader) {
            scope_ = {templateFile, nullptr};
            readHeader(*templateHeader, o);
            scope_ = outer;
        }
        readHeader(header, o);
        return o;
    }

    // Sets only what the entry names and leaves the rest alone, so it can run more than once on
    // one object: the template's header first, then the placement's. A template with "active"
    // false placed with "active" true ends up active, and a tag the placement omits stays the
    // template's.
    void readHeader(const Json& j, SceneObject& o) {
        auto str = [&](const char* key, std::string& out) {
            if (auto it = j.find(key); it != j.end()) {
                enter(key);
                FieldCodec<std::string>::read(*it, out, *this);
                leave();
            }
        };
        auto vec = [&](const char* key, auto set) {
            if (auto it = j.find(key); it != j.end()) {
                enter(key);
                Vec3 v;
                FieldCodec<Vec3>::read(*it, v, *this);
                leave();
                set(v);
            }
        };
        str("name", o.name);
        str("tag", o.tag);
        if (auto it = j.find("layer"); it != j.end()) {
            enter("layer");
            if (!it->is_string()) fail("expected a layer name");
            o.setLayer(layer(it->get<std::string>()));
            leave();
        }
        if (auto it = j.find("active"); it != j.end()) {
            enter("active");
            bool a = true;
            FieldCodec<bool>::read(*it, a, *this);
            leave();
            o.setActive(a);
        }
        vec("position", [&](Vec3 v) { o.setLocalPosition(v); });
        vec("rotation", [&](Vec3 v) { o.setLocalRotation(v); });
        vec("scale", [&](Vec3 v) { o.setLocalScale(v); });
    }

    SceneObject& buildPlain(const Json& j, SceneObject* parent, std::set<std::string>* siblingIds,
                            const Scope& scope, int depth) {
        // buildEntry passes scope_ itself by reference, so scope follows every change to scope_
        // made below. This holds together because makeObject and buildPlacement put the outer
        // scope back before they return.
        scope_ = scope;
        for (auto& [k, v] : j.items())
            if (!isObjectKey(k)) fail("unknown key \"" + k + "\" in an object");
        SceneObject& o = makeObject(j, nullptr, {}, parent, siblingIds);
        readComponents(o, j, scope);
        readChildren(o, j, scope, depth);
        return o;
    }

    SceneObject& buildPlacement(const Json& j, SceneObject* parent,
                                std::set<std::string>* siblingIds, int depth) {
        const Scope outer = scope_;
        for (auto& [k, v] : j.items())
            if (k != "template" && !isObjectKey(k))
                fail("unknown key \"" + k + "\" in a template placement");
        const Json& pathJson = j["template"];
        if (!pathJson.is_string()) fail("\"template\" must be a content path");
        const std::string path = pathJson.get<std::string>();
        if (depth >= kMaxTemplateDepth)
            fail("templates nest too deep (does \"" + path + "\" include itself?)");
        const Json* tj = nullptr;
        // The asset cache parses each template file once per scene, however many placements name
        // it. The catch throws a DataError directly instead of calling fail, which would put the
        // placing file's location first.
        try {
            tj = &scene_.asset<TemplateSource>(path).json;
        } catch (const DataError& e) {
            // The template's own message first: the fault is in that file.
            throw DataError(std::string(e.what()) + " (placed by " + location() + ")");
        }
        if (!tj->is_object()) {
            scope_ = {path, nullptr};
            fail("a template file holds one object");
        }
        for (auto& [k, v] : tj->items())
            if (!isObjectKey(k)) {
                scope_ = {path, nullptr};
                fail("unknown key \"" + k + "\" in an object");
            }
        SceneObject& o = makeObject(j, tj, path, parent, siblingIds);
        // The new object becomes the root for the template's own references, so "#button" in a
        // template placed twice finds the button of its own instance each time.
        const Scope inner{path, &o};
        readComponents(o, *tj, inner);
        // Only children written in the template file go one template level deeper. Children listed
        // by the placement below keep the current depth, since they belong to the placing file.
        readChildren(o, *tj, inner, depth + 1);
        // The placement's own components and children, in the placing file's scope.
        scope_ = outer;
        objectPath_ = o.idPath();
        readComponents(o, j, outer);
        readChildren(o, j, outer, depth);
        return o;
    }

    void readComponents(SceneObject& o, const Json& j, const Scope& scope) {
        auto it = j.find("components");
        if (it == j.end()) return;
        scope_ = scope;
        objectPath_ = o.idPath();
        component_.clear();
        if (!it->is_array()) fail("\"components\" must be an array");
        for (auto& cj : *it) {
            component_.clear();
            if (!cj.is_object())
                fail("expected a component {\"type\": ...}, got " + jsonTypeName(cj));
            auto t = cj.find("type");
            if (t == cj.end() || !t->is_string()) fail("a component needs \"type\"");
            const std::string typeName = t->get<std::string>();
            const TypeInfo* type = runtime_.registry().find(typeName);
            if (!type || type->kind != TypeKind::Component)
                fail("unknown component type \"" + typeName + "\"");
            component_ = typeName;
            // A placement's component of a type the template already has overrides its fields.
            // So does one on a child of the template that the placement names (mergeChild).
            void* self = nullptr;
            // Looks for a component of this type on the object that was made under another scope
            // root. Components from the same scope do not match, so one file may give an object
            // two of the same type. The loop has no break: among several matches the one created
            // last takes the overrides.
            for (auto& c : created_)
                if (c.type == type && c.owner == &o && c.scope.root != scope.root) self = c.self;
            if (!self) {
                if (!type->makeComponent)
                    fail("component type \"" + typeName + "\" cannot be created from data");
                Component& c = o.attach(type->makeComponent(), type);
                // The field functions cast this void pointer straight to the registered type, so
                // it has to be the address castComponent gives; the address of the Component base
                // may differ.
                self = type->castComponent(&c);
                created_.push_back({self, type, scope, o.idPath(), &o});
            }
            for (auto& [key, value] : cj.items()) {
                if (key == "type") continue;
                if (key == "enabled") {
                    bool e = true;
                    enter(key);
                    FieldCodec<bool>::read(value, e, *this);
                    leave();
                    // "enabled" belongs to the component base and is no registered field, so the
                    // base object is found again by comparing its cast address with self.
                    for (auto& c : o.components())
                        if (type->castComponent(c.get()) == self) c->setEnabled(e);
                    continue;
                }
                const FieldInfo* f = type->field(key);
                if (!f) fail("unknown field \"" + key + "\"");
                enter(key);
                if (f->kind != FieldKind::Authored) fail(notAuthored());
                // Must be set before the read, as links queued inside it are stamped with this
                // field and count. If the template sets a target, its link carries 1; when the
                // placement sets the same target, the count becomes 2 and finish skips the first
                // link.
                reading_ = {self, f};
                ++readCounts_[reading_];
                f->read(self, value, *this);
                reading_ = {};
                leave();
            }
        }
        component_.clear();
    }

    static SceneObject* templateChild(const std::vector<SceneObject*>& fromTemplate,
                                      const Json& j) {
        // Only an entry with an "id" and no "template" can match a child of the template. One that
        // gives just a "name" always makes a new object, and fails if that name is already used as
        // an id there.
        if (!j.is_object() || j.contains("template")) return nullptr;
        auto id = j.find("id");
        if (id == j.end() || !id->is_string()) return nullptr;
        for (SceneObject* c : fromTemplate)
            if (c->id() == id->get<std::string>()) return c;
        return nullptr;
    }

    // A placement's entry for a child of its template: its keys, components (merged into the
    // child's of the same type) and children (added, or merged alike), in the placing file's
    // scope, so a level can wire a button deep inside a template to its own objects.
    void mergeChild(SceneObject& child, const Json& j, const Scope& scope, int depth) {
        objectPath_ = child.idPath();
        component_.clear();
        for (auto& [k, v] : j.items())
            if (!isObjectKey(k)) fail("unknown key \"" + k + "\" in an object");
        // The child keeps its id, since readHeader does not touch it, so references to it from
        // inside the template still resolve.
        readHeader(j, child);
        readComponents(child, j, scope);
        readChildren(child, j, scope, depth);
    }

    void readChildren(SceneObject& o, const Json& j, const Scope& scope, int depth) {
        auto it = j.find("children");
        if (it == j.end()) return;
        scope_ = scope;
        objectPath_ = o.idPath();
        component_.clear();
        if (!it->is_array()) fail("\"children\" must be an array");
        // Counts open children lists across template borders, so plain nesting and nested
        // templates add up to the same limit.
        if (++nesting_ > kMaxObjectDepth)
            fail("objects nest more than " + std::to_string(kMaxObjectDepth) + " levels deep");
        // Children already there came from the template this list places: an entry naming one
        // of them adds to it instead of making another.
        const std::vector<SceneObject*> fromTemplate = o.children();
        // Starts with the template's children, so a new object cannot repeat one of their ids.
        // Children added by this list are not in fromTemplate: a second entry with the same id
        // fails instead of merging into the first.
        std::set<std::string> ids;
        for (auto* c : fromTemplate) ids.insert(c->id());
        for (auto& cj : *it) {
            scope_ = scope;
            if (SceneObject* c = templateChild(fromTemplate, cj))
                mergeChild(*c, cj, scope, depth);
            else
                buildEntry(cj, &o, ids, depth);
        }
        --nesting_;
        objectPath_ = o.idPath();
    }

    Runtime& runtime_;
    Scene& scene_;
    // Changes whenever the loader moves between a template and the file placing it; methods that
    // switch it restore the outer scope before going on.
    Scope scope_;
    std::string objectPath_, component_;
    std::vector<Deferred> deferred_;
    // Searched in full by readComponents for every component entry, and walked in creation order
    // by finish, which decides the problem reported first.
    std::vector<Created> created_;
    // Links hold addresses inside the field they fill: when a placement reads a field of its
    // template's component again, the earlier read's links are dropped, not run.
    FieldOf reading_{};
    std::map<FieldOf, unsigned> readCounts_;
    int nesting_ = 0;  // of children lists being read
    size_t objectsMade_ = 0;
};

// Loads a shared value asset of a registered type: { "type": "FloatVariable", "value": 2 }.
class AssetContext final : public LoadContext {
  public:
    AssetContext(Scene& scene, std::string file) : scene_(scene), file_(std::move(file)) {}
    Runtime& runtime() override { return scene_.runtime(); }
    Scene& scene() override { return scene_; }
    std::string location() const override { return file_; }
    // An asset has no later linking pass, so a link runs at once. For a scene reference that ends
    // in resolve, which fails; a null reference queues no link and is accepted.
    void deferLink(std::function<void(LoadContext&)> fn) override { fn(*this); }
    SceneObject* resolve(const std::string& path) override {
        fail("an asset cannot refer to scene objects (\"" + path + "\")");
    }
    int layer(const std::string& name) override {
        int idx = scene_.runtime().layerIndex(name);
        if (idx < 0 || idx >= 32) fail("unknown layer \"" + name + "\"");
        return idx;
    }
    void checkTemplate(const std::string& path) override { checkTemplateFrom(*this, path); }

  private:
    Scene& scene_;
    std::string file_;
};

// The project settings, with the keys that later readers take as they are checked here.
Json readProject(const ContentRoot& content) {
    Json project = readJsonFile(content, "project.json");
    JsonReader r(project, "project.json");
    r.object();
    if (auto first = r.find("firstScene"); first && first->string().empty())
        first->fail("must name a scene");
    if (auto layers = r.find("layers")) {
        // The same 32 that bounds the index in the layer methods. The names are then read only for
        // their type check, and their values are dropped here.
        if (layers->array().size() > 32) layers->fail("holds at most 32 layer names");
        for (size_t i = 0; i < layers->size(); ++i) (*layers)[i].string();
    }
    return project;
}

}  // namespace

void SceneLoader::install(Runtime& runtime) {
    // A missing project.json is allowed and leaves the runtime's project as it was; a faulty one
    // throws out of install before any loader is set.
    if (runtime.content().exists("project.json"))
        runtime.setProject(readProject(runtime.content()));
    runtime.sceneLoader = [](Runtime& rt, const std::string& name) { return loadScene(rt, name); };
    runtime.templateLoader = [](Scene& scene, const std::string& path, Vec3 pos,
                                Vec3 rot) -> SceneObject& {
        try {
            return instantiate(scene, path, pos, rot);
        } catch (const DataError& e) {
            // Content errors are caught by the validator; at run time keep playing.
            scene.runtime().log().error(e.what());
            SceneObject& empty = scene.createObject("(failed) " + path);
            empty.setActive(false);
            return empty;
        }
    };
    runtime.addAssetLoader<TemplateSource>([](Scene& scene, const std::string& path) {
        auto t = std::make_shared<TemplateSource>();
        t->json = readJsonFile(scene.runtime().content(), path);
        return t;
    });
    runtime.registeredAssetLoader = [](Scene& scene, const TypeInfo& type,
                                       const std::string& path) {
        Json j = readJsonFile(scene.runtime().content(), path);
        AssetContext ctx(scene, path);
        if (!j.is_object()) ctx.fail("an asset file holds an object with \"type\"");
        auto t = j.find("type");
        if (t == j.end() || !t->is_string()) ctx.fail("an asset needs \"type\"");
        // The file states its own type, and it must equal the type the field asks for, because the
        // fields below are read into raw memory made for that type.
        if (t->get<std::string>() != type.name)
            ctx.fail("is a " + t->get<std::string>() + ", expected a " + type.name);
        std::shared_ptr<void> asset = type.makeAsset();
        // Fields the file does not name keep the values makeAsset gave them.
        for (auto& [key, value] : j.items()) {
            if (key == "type") continue;
            const FieldInfo* f = type.field(key);
            if (!f) ctx.fail("unknown field \"" + key + "\" of " + type.name);
            ctx.enter(key);
            if (f->kind != FieldKind::Authored) ctx.fail(notAuthored());
            f->read(asset.get(), value, ctx);
            ctx.leave();
        }
        return asset;
    };
}

std::unique_ptr<Scene> SceneLoader::loadScene(Runtime& runtime, const std::string& name) {
    // The name becomes a single file name inside "scenes/", so path separators and a leading dot
    // are refused. The empty test must come first, as name[0] is read at the end.
    if (name.empty() || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name[0] == '.')
        throw DataError("\"" + name + "\" is not a scene name");
    const std::string file = "scenes/" + name + ".json";
    if (!runtime.content().exists(file)) throw DataError(file + ": no such scene");
    return loadSceneText(runtime, runtime.content().readText(file), file, name);
}

std::unique_ptr<Scene> SceneLoader::loadSceneText(Runtime& runtime, const std::string& json,
                                                  const std::string& file,
                                                  const std::string& name) {
    Json root = parseJson(json, file);
    auto scene = runtime.newScene(name);
    // The batch stays open until finish has linked and checked everything. If anything throws, the
    // scene is destroyed with its owner on the way out, so no batch needs discarding here.
    scene->beginCreationBatch();
    Loader loader(runtime, *scene);
    loader.buildScene(root, file);
    loader.finish();
    scene->endCreationBatch();
    return scene;
}

void SceneLoader::checkTemplate(Scene& scene, const std::string& path) {
    TemplateSource& source = scene.asset<TemplateSource>(path);
    if (source.checked) return;
    // Set before building, so templates that name each other end: checking A reads a field naming
    // B, B names A again, and that second check returns at once. It is cleared on failure, so a
    // later check reports the fault again.
    source.checked = true;
    // This may run in the middle of another load, while a field is being read. Remembering the
    // object count lets discardBatch drop just the trial objects and keep those the outer load has
    // made so far.
    const size_t first = scene.objects().size();
    scene.beginCreationBatch();
    try {
        Loader loader(scene.runtime(), scene);
        loader.buildTemplateInstance(path, {}, {});
        loader.finish();
    } catch (...) {
        scene.discardBatch(first);
        source.checked = false;
        throw;
    }
    scene.discardBatch(first);  // no hook has run on these objects
}

SceneObject& SceneLoader::instantiate(Scene& scene, const std::string& templatePath, Vec3 position,
                                      Vec3 rotation) {
    const size_t first = scene.objects().size();
    scene.beginCreationBatch();
    SceneObject* root = nullptr;
    try {
        Loader loader(scene.runtime(), scene);
        root = &loader.buildTemplateInstance(templatePath, position, rotation);
        loader.finish();
    } catch (...) {
        scene.discardBatch(first);  // no hook has run on these objects yet
        throw;
    }
    // Reached only after linking and validation have passed, so the caller receives a complete
    // object; on failure the scene is back to the objects it had before.
    scene.endCreationBatch();
    return *root;
}

}  // namespace gh
