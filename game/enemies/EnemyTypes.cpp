/*
 * Registers the enemy and hazard components by handing one registry to each class's own
 * registerType(). The field lists stay with the classes, so a new type needs only its include and
 * one call here.
 */
#include "game/enemies/EnemyTypes.h"

#include "game/enemies/BossBullet.h"
#include "game/enemies/BossTankController.h"
#include "game/enemies/BossTankHitBox.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/FlyingEnemyController.h"
#include "game/enemies/MovingSpikes.h"
#include "game/enemies/Slammer.h"
#include "game/enemies/SlammerTrigger.h"

namespace gemhop {

void registerEnemyTypes(gh::Registry& registry) {
    Slammer::registerType(registry);
    SlammerTrigger::registerType(registry);
    MovingSpikes::registerType(registry);
    BossTankController::registerType(registry);
    BossBullet::registerType(registry);
    BossTankHitBox::registerType(registry);
    EnemyController::registerType(registry);
    FlyingEnemyController::registerType(registry);
}

}  // namespace gemhop
