/*
 * Moves a shell sideways every frame and destroys it on its first trigger contact, after damaging
 * the player if that is what it touched.
 */
#include "game/enemies/BossBullet.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "game/player/PlayerHealth.h"

namespace gemhop {

void BossBullet::onUpdate() {
    const float sign = object().localScale().x >= 0 ? 1.0f : -1.0f;
    gh::Vec3 p = object().position();
    // At speed 5 and a frame of 0.1 s, x changes by -0.5 with a scale of 1 and by +0.5 with a
    // scale of -1.
    p.x -= speed * sign * deltaTime();
    object().setPosition(p);
}

void BossBullet::onTriggerEnter(const gh::Contact& c) {
    if (c.otherTag == "Player" && PlayerHealth::instance) PlayerHealth::instance->ReceiveDamage();
    scene().destroy(object());
}

void BossBullet::registerType(gh::Registry& r) {
    r.component<BossBullet>("BossBullet").field("speed", &BossBullet::speed);
}

}  // namespace gemhop
