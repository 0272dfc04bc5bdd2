#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace gemhop {

// Sinks its object 0.7 units along its own vertical and brings it back, for ever, holding
// `holdTime` before each leg, once `timeBeforeStart` has passed.
class MovingSpikes : public gh::Component {
  public:
    float timeBeforeStart = 0;
    float holdTime = 0;

    void onStart() override;

    static void registerType(gh::Registry& r);

  private:
    gh::Routine MoveCo();
};

}  // namespace gemhop
