#pragma once
#include "engine/physics/Collider.h"

namespace gh {

enum class CapsuleDirection { Vertical, Horizontal };

// In data: "vertical" or "horizontal" (or 0, 1).
template <>
struct FieldCodec<CapsuleDirection> {
    static constexpr const char* valueType = "capsule direction";
    static void read(const Json& j, CapsuleDirection& out, LoadContext& ctx);
    static void write(const CapsuleDirection& v, Json& out, const Registry&);
};

// A box with round ends: `size` is the whole outline, and the ends are half circles across
// the short side along `direction`. Made of a box and two circles, which count as one
// collider for events. Round feet slide over the seams of tile geometry without catching.
// Fields: size ([0.5, 1]), direction ("vertical"), offset, isTrigger, friction, bounciness.
class CapsuleCollider : public Collider {
  public:
    static void registerType(Registry& registry);
    Vec2 size() const { return size_; }
    void setSize(Vec2 s);
    CapsuleDirection direction() const { return direction_; }
    void setDirection(CapsuleDirection d);

  protected:
    void shapes(std::vector<ColliderShape>& out) const override;

  private:
    Vec2 size_{0.5f, 1.0f};
    CapsuleDirection direction_ = CapsuleDirection::Vertical;
};

}  // namespace gh
