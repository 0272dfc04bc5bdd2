#pragma once
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class Animator;
}

namespace gemhop {

// Throws the player upward at `bounceSpeed` when a collider tagged "Player" enters its
// trigger area, keeping the player's horizontal speed, and plays the pad's "Bounce".
class BouncePad : public gh::Component {
  public:
    float bounceSpeed = 20;  // world units per second, upwards
    gh::ActionList OnJump;   // after each bounce

    void onStart() override;
    void onTriggerEnter(const gh::Contact& c) override;

    static void registerType(gh::Registry& r);

  private:
    gh::Ref<gh::Animator> anim;  // on the pad's own object
};

}  // namespace gemhop
