#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gemhop {

class MapPoint;

// Shows a map point's open or locked picture. The point decides its lock when the map starts,
// so the look follows it from the first frame on, and again whenever it changes.
class MapPointLook : public gh::Component {
  public:
    gh::Ref<MapPoint> point;
    gh::Ref<gh::SceneObject> openLook;
    gh::Ref<gh::SceneObject> lockedLook;

    void onUpdate() override;

    static void registerType(gh::Registry& r);

  private:
    int shownLocked = -1;  // -1 before the first frame
};

}  // namespace gemhop
