#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/TemplateRef.h"

namespace gemhop {

// The trigger area under the player's feet. An "Enemy" collider entering it takes its enemy
// (the collider's parent object) out of play with an effect and a sound, bounces the player
// and may leave a pickup; a stomp button entering it is pressed.
class StompBox : public gh::Component {
  public:
    gh::TemplateRef deathEffect;
    gh::TemplateRef collectible;  // required once chanceToDrop is above 0
    float chanceToDrop = 0;       // 0 to 1

    void onTriggerEnter(const gh::Contact& c) override;

    static void registerType(gh::Registry& r);

  private:
    void stomp(gh::SceneObject& enemyCollider);
    void pressButton(gh::SceneObject& o);
};

}  // namespace gemhop
