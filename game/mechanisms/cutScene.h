#pragma once
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"

namespace gemhop {

// Takes the controls away, pans the level camera to `target`, fires `Action` there, pans back
// to wherever the player then is and hands the controls back. Every wait is game time, so a
// pause holds it; a second Execute runs beside the first.
class cutScene : public gh::Component {
  public:
    gh::Ref<gh::SceneObject> target;  // read once, when the cut scene starts
    float timeBeforeActions = 0;      // seconds before the pan to target begins
    float actionTime = 0;             // seconds at target after Action
    gh::ActionList Action;            // when the camera has arrived at target

    void Execute();

    static void registerType(gh::Registry& r);

  private:
    gh::Routine CoCutScene();
};

}  // namespace gemhop
