#pragma once
#include "engine/core/ActionList.h"
#include "engine/core/Registry.h"
#include "engine/core/TemplateRef.h"

namespace gh {
class SpriteRenderer;
}

namespace gemhop {

// The player's hit points, counted in half hearts. A hit costs one point and leaves the player
// briefly invincible and see-through; reaching 0 points, or a kill zone, is a death, which
// spends a stored life and hands over to the level manager. Nothing reaches the player while a
// respawn hides it.
class PlayerHealth : public gh::Component {
  public:
    static inline PlayerHealth* instance = nullptr;

    gh::TemplateRef deathEffect;     // made where the player dies
    gh::ActionList OnReceiveDamage;  // filled at run time; fired on every accepted hit
    int currentHealth = 0;
    int maxHealth = 0;
    float invicibleTime = 1.0f;
    float invicibleTimer = 0;  // below 0 while vulnerable

    static constexpr float kInvincibleAlpha = 0.7f;

    void ReceiveDamage();
    void Heal();
    void Die();

    void onCreate() override { publish(instance); }
    void onStart() override;
    void onUpdate() override;

    static void registerType(gh::Registry& r);

  private:
    bool hidden() const;
    void setAlpha(float a);

    gh::SpriteRenderer* _sr = nullptr;
};

}  // namespace gemhop
