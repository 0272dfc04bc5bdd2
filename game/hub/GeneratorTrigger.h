#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gemhop {

class CanvasFader;

// The area at the generator: the player standing in it fades the generator's panel in, and
// leaving fades it out.
class GeneratorTrigger : public gh::Component {
  public:
    gh::Ref<CanvasFader> canvasFader;

    void onTriggerEnter(const gh::Contact& c) override;
    void onTriggerLeave(const gh::Contact& c) override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
