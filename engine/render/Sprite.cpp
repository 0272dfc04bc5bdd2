/*
 * Resolves "<sheet>#<sprite>" references to sprites owned by a loaded sheet. The codec's read()
 * goes through lookup() and hands its DataError to the load context; write() turns the pointer
 * back into a reference, or null.
 */
#include "engine/render/Sprite.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/render/SpriteSheet.h"

namespace gh {

const Sprite& Sprite::lookup(Scene& scene, const std::string& ref) {
    const auto hash = ref.find('#');
    // Both sides of the first '#' must be non-empty: "a.sheet.json#" fails because hash + 1 equals
    // the size.
    if (hash == std::string::npos || hash == 0 || hash + 1 == ref.size())
        throw DataError("sprite \"" + ref + "\": expected \"<sheet>.sheet.json#<sprite>\"");
    const std::string path = ref.substr(0, hash), name = ref.substr(hash + 1);
    const SpriteSheet& sheet = scene.asset<SpriteSheet>(path);
    if (const Sprite* s = sheet.find(name)) return *s;
    std::string known;
    int listed = 0;
    for (auto& [n, s] : sheet.sprites()) {
        // Eight names are listed at most; a ninth sprite adds ", ..." and ends the loop.
        if (listed++ == 8) {
            known += ", ...";
            break;
        }
        known += (known.empty() ? "" : ", ") + n;
    }
    throw DataError("sprite \"" + ref + "\": " + path + " has no sprite \"" + name + "\" (it has " +
                    known + ")");
}

void FieldCodec<const Sprite*>::read(const Json& j, const Sprite*& out, LoadContext& ctx) {
    out = nullptr;
    if (j.is_null()) return;
    if (!j.is_string())
        ctx.fail("expected a sprite \"<sheet>.sheet.json#<sprite>\", got " + jsonTypeName(j));
    try {
        out = &Sprite::lookup(ctx.scene(), j.get<std::string>());
    } catch (const DataError& e) {
        ctx.fail(e.what());
    }
}

void FieldCodec<const Sprite*>::write(const Sprite* const& s, Json& out, const Registry&) {
    out = s ? Json(s->ref()) : Json(nullptr);
}

}  // namespace gh
