/*
 * Turns the project's gravity and collisionMatrix JSON into a PhysicsSettings, leaving the
 * defaults for an absent key and throwing DataError on malformed data. Each matrix entry first
 * becomes one layer's bit set; the sets are then combined into the masks that PhysicsWorld tests
 * when two fixtures might collide.
 */
#include "engine/physics/PhysicsSettings.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"

namespace gh {

PhysicsSettings PhysicsSettings::fromProject(const Runtime& runtime) {
    PhysicsSettings s;
    const Json& project = runtime.project();
    if (!project.is_object()) return s;

    if (auto g = project.find("gravity"); g != project.end()) {
        if (!g->is_array() || g->size() != 2 || !(*g)[0].is_number() || !(*g)[1].is_number())
            throw DataError("project.json: \"gravity\" must be [x, y]");
        s.gravity = {(*g)[0].get<float>(), (*g)[1].get<float>()};
        // Checked after the conversion, since a JSON number too big for float, such as 1e39,
        // becomes infinite there.
        if (!std::isfinite(s.gravity.x) || !std::isfinite(s.gravity.y))
            throw DataError("project.json: \"gravity\" is out of range");
    }

    auto m = project.find("collisionMatrix");
    if (m == project.end()) return s;
    if (!m->is_object())
        throw DataError(
            "project.json: \"collisionMatrix\" must map layer names to lists of layer names");
    auto layerOf = [&](const std::string& name, const std::string& where) {
        int idx = runtime.layerIndex(name);
        // Keeps the index valid for the 32-entry arrays and the shifts below.
        if (idx < 0 || idx >= 32)
            throw DataError("project.json: \"collisionMatrix\"" + where + ": unknown layer \"" +
                            name + "\" (see \"layers\")");
        return idx;
    };
    // allowed[a]: what layer a lets itself touch (everything unless it has an entry).
    std::array<uint32_t, 32> allowed;
    allowed.fill(0xFFFFFFFFu);
    for (auto& [name, list] : m->items()) {
        const int a = layerOf(name, "");
        if (!list.is_array())
            throw DataError("project.json: \"collisionMatrix\", \"" + name +
                            "\": expected a list of layer names");
        // An empty list leaves 0: the layer then collides with nothing, itself included.
        uint32_t bits = 0;
        for (auto& e : list) {
            if (!e.is_string())
                throw DataError("project.json: \"collisionMatrix\", \"" + name +
                                "\": expected a layer name, got " + jsonTypeName(e));
            bits |= 1u << layerOf(e.get<std::string>(), ", \"" + name + "\"");
        }
        allowed[a] = bits;
    }
    // Both sides must allow a pair. If layer 2 lists only 3, and 3 and 4 have no entry, 2 and 3
    // collide, but 4 loses bit 2.
    for (int a = 0; a < 32; ++a) {
        uint32_t mask = 0;
        for (int b = 0; b < 32; ++b)
            if (((allowed[a] >> b) & 1u) && ((allowed[b] >> a) & 1u)) mask |= 1u << b;
        s.masks[a] = mask;
    }
    return s;
}

}  // namespace gh
