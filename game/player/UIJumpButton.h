#pragma once
#include "engine/core/ActionList.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gemhop {

class PlayerController;

// The on-screen jump button: a press (not a release) requests one jump.
class UIJumpButton : public gh::Component {
  public:
    gh::ActionList OnClickDown;  // the set-up adds the player's jump request to it

    void onStart() override;
    void onPointerDown(const gh::PointerEvent&) override { OnClickDown.fire(); }

    static void registerType(gh::Registry& r);

  private:
    gh::Ref<PlayerController> _playerController;  // found at set-up
};

}  // namespace gemhop
