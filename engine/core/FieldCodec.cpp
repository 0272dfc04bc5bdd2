#include "engine/core/FieldCodec.h"

#include "engine/core/Runtime.h"

namespace gh {

Json refToJson(const SceneObject* o) {
    return o ? Json("#" + o->idPath()) : Json(nullptr);
}
Json refToJson(const Component* c) {
    return c ? refToJson(&c->object()) : Json(nullptr);
}

std::string registeredName(LoadContext& ctx, const std::type_info& type) {
    if (const TypeInfo* t = ctx.runtime().registry().find(std::type_index(type))) return t->name;
    return "component of the field's type";
}

namespace {
float number(const Json& j, LoadContext& ctx) {
    float v = 0;
    FieldCodec<float>::read(j, v, ctx);
    return v;
}
}  // namespace

void FieldCodec<Vec3>::read(const Json& j, Vec3& out, LoadContext& ctx) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3)
        ctx.fail("expected [x, y] or [x, y, z], got " + jsonTypeName(j));
    out = {number(j[0], ctx), number(j[1], ctx), j.size() == 3 ? number(j[2], ctx) : 0.0f};
}

void FieldCodec<TemplateRef>::read(const Json& j, TemplateRef& out, LoadContext& ctx) {
    out = {};
    if (j.is_null()) return;
    if (!j.is_string() || j.get_ref<const std::string&>().empty())
        ctx.fail("expected a template path, got " + jsonTypeName(j));
    ctx.checkTemplate(j.get<std::string>());
    out.path = j.get<std::string>();
}

void FieldCodec<Vec2>::read(const Json& j, Vec2& out, LoadContext& ctx) {
    if (!j.is_array() || j.size() != 2) ctx.fail("expected [x, y], got " + jsonTypeName(j));
    out = {number(j[0], ctx), number(j[1], ctx)};
}

void FieldCodec<Color>::read(const Json& j, Color& out, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        auto hex = [&](size_t at) {
            int v = 0;
            for (size_t i = at; i < at + 2; ++i) {
                char c = s[i];
                int d = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
                if (d < 0) ctx.fail("bad colour \"" + s + "\"");
                v = v * 16 + d;
            }
            return v / 255.0f;
        };
        if (s.size() != 7 && s.size() != 9)
            ctx.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
        if (s[0] != '#') ctx.fail("bad colour \"" + s + "\"");
        out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        return;
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4)
        ctx.fail("expected a colour [r, g, b, a] or \"#rrggbbaa\", got " + jsonTypeName(j));
    out = {number(j[0], ctx), number(j[1], ctx), number(j[2], ctx),
           j.size() == 4 ? number(j[3], ctx) : 1.0f};
}

void FieldCodec<LayerMask>::read(const Json& j, LayerMask& out, LoadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected a list of layer names, got " + jsonTypeName(j));
    out.bits = 0;
    for (auto& e : j) {
        if (!e.is_string()) ctx.fail("expected a layer name, got " + jsonTypeName(e));
        int idx = ctx.layer(e.get<std::string>());
        out.bits |= 1u << idx;
    }
}

}  // namespace gh
