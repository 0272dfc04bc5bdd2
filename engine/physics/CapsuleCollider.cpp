/*
 * Builds a capsule from a box and two end circles, or from one circle when the outline leaves no
 * straight part, and reads and writes its direction as data. The shapes are worked out afresh from
 * size_, direction_ and the offset on each call, so both setters only store a value and call
 * shapeChanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/TypeBuilder.h"

namespace gh {

void FieldCodec<CapsuleDirection>::read(const Json& j, CapsuleDirection& out, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "vertical")
            out = CapsuleDirection::Vertical;
        else if (s == "horizontal")
            out = CapsuleDirection::Horizontal;
        else
            ctx.fail("expected \"vertical\" or \"horizontal\", got \"" + s + "\"");
        return;
    }
    // Starts outside the valid range, so a value left unset by the read cannot pass for a
    // direction.
    int v = -1;
    FieldCodec<int>::read(j, v, ctx);
    if (v != 0 && v != 1) ctx.fail("direction must be 0 (vertical) or 1 (horizontal)");
    out = static_cast<CapsuleDirection>(v);
}

void FieldCodec<CapsuleDirection>::write(const CapsuleDirection& v, Json& out, const Registry&) {
    out = v == CapsuleDirection::Horizontal ? "horizontal" : "vertical";
}

void CapsuleCollider::registerType(Registry& registry) {
    auto b = registry.component<CapsuleCollider>("CapsuleCollider");
    commonFields(b)
        .field("size", &CapsuleCollider::size_)
        .field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::setSize(Vec2 s) {
    size_ = s;
    shapeChanged();
}

void CapsuleCollider::setDirection(CapsuleDirection d) {
    direction_ = d;
    shapeChanged();
}

void CapsuleCollider::shapes(std::vector<ColliderShape>& out) const {
    const bool vertical = direction_ == CapsuleDirection::Vertical;
    const float across = vertical ? size_.x : size_.y;
    // Never shorter than the width: a vertical size of [2, 1] is treated as 2 by 2 and becomes one
    // circle of radius 1.
    const float along = std::max(vertical ? size_.y : size_.x, across);
    const float r = across * 0.5f;
    const float straight = along * 0.5f - r;  // half length of the straight part
    const Vec2 axis = vertical ? Vec2{0, 1} : Vec2{1, 0};

    ColliderShape end;
    end.kind = ColliderShape::Circle;
    end.radius = r;
    // The radius follows the scale across the capsule, as the box's width does, so the ends still
    // meet the box's sides under uneven scale.
    end.radiusScale = vertical ? ColliderShape::ScaleX : ColliderShape::ScaleY;
    if (straight <= 0) {
        end.center = offset();
        out.push_back(end);
        return;
    }
    ColliderShape box;
    box.kind = ColliderShape::Box;
    box.center = offset();
    // The default [0.5, 1] gives r 0.25 and straight 0.25: the box reaches 0.25 from the centre,
    // and the circles centred there extend it to 0.5, half the full height.
    box.halfSize = vertical ? Vec2{r, straight} : Vec2{straight, r};
    out.push_back(box);
    end.center = offset() + axis * straight;
    out.push_back(end);
    end.center = offset() - axis * straight;
    out.push_back(end);
}

}  // namespace gh
