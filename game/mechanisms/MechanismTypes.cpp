/*
 * Registers the folder's component types with one registry by calling each type's own registerType
 * in a fixed sequence. The per-type functions hold the names, fields, ops and checks; the list
 * here decides only which types are included and in what order.
 */
#include "game/mechanisms/MechanismTypes.h"

#include "game/mechanisms/BouncePad.h"
#include "game/mechanisms/Condition.h"
#include "game/mechanisms/ConditionStoredFlag.h"
#include "game/mechanisms/Destroy.h"
#include "game/mechanisms/DestroyOverTime.h"
#include "game/mechanisms/MoveObject.h"
#include "game/mechanisms/MoveObjectSequence.h"
#include "game/mechanisms/MovingPlatform.h"
#include "game/mechanisms/PlaftormSwitch.h"
#include "game/mechanisms/PlaySound.h"
#include "game/mechanisms/Rotate.h"
#include "game/mechanisms/StompButton.h"
#include "game/mechanisms/Switch.h"
#include "game/mechanisms/Trigger.h"
#include "game/mechanisms/cutScene.h"
#include "game/mechanisms/cutSceneTrigger.h"

namespace gemhop {

void registerMechanismTypes(gh::Registry& registry) {
    MovingPlatform::registerType(registry);
    Condition::registerType(registry);
    ConditionStoredFlag::registerType(registry);
    Trigger::registerType(registry);
    cutSceneTrigger::registerType(registry);
    cutScene::registerType(registry);
    MoveObject::registerType(registry);
    MoveObjectSequence::registerType(registry);
    PlaftormSwitch::registerType(registry);
    Rotate::registerType(registry);
    BouncePad::registerType(registry);
    Switch::registerType(registry);
    StompButton::registerType(registry);
    PlaySound::registerType(registry);
    Destroy::registerType(registry);
    // New calls go below this one. A type put in ahead of Destroy, for example, would push Destroy
    // from 15th to 16th place and DestroyOverTime from 16th to 17th.
    DestroyOverTime::registerType(registry);
}

}  // namespace gemhop
