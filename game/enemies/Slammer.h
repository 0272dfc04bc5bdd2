#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class RigidBody;
}

namespace gemhop {

// A heavy block held in place until told to drop: it falls under physics onto whatever lies
// below with its damage area armed, and, with `goUpAfterDrop`, rises back to where it started
// `timeWaitingToDrop` seconds after the drop began, ready again once the rise is over.
class Slammer : public gh::Component {
  public:
    bool goUpAfterDrop = false;
    float gravityScale = 1;               // of the body during the fall
    float timeWaitingToDrop = 4;          // from the start of the drop to the start of the rise
    float timeToGoUp = 2;                 // length of the rise
    int easeType = 0;                     // easing curve of the rise
    gh::Ref<gh::SceneObject> damageArea;  // active from the drop until the rise

    void Drop();

    bool ready() const { return isUp; }

    void onStart() override;

    static void registerType(gh::Registry& r);

  private:
    gh::Routine DropCo();
    void ChangeToIsUp() { isUp = true; }

    bool isUp = false;
    gh::RigidBody* _rb = nullptr;
    gh::Vec3 _initialPosition;
};

}  // namespace gemhop
