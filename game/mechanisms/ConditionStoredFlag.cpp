/*
 * Tests one stored integer, looked up by key, against 1 and makes the key and the inversion
 * settable from level data.
 */
#include "game/mechanisms/ConditionStoredFlag.h"

#include <stdexcept>

#include "engine/core/TypeBuilder.h"
#include "engine/store/SettingsStore.h"
#include "game/core/DataManager.h"

namespace gemhop {

bool ConditionStoredFlag::Pass() {
    // A missing store throws whatever `reverse` says, so it never counts as a pass or a fail.
    if (!DataManager::store)
        throw std::logic_error("ConditionStoredFlag: no settings store in use");
    const bool flag = DataManager::store->getInt(keyName) == 1;
    return reverse ? !flag : flag;
}

void ConditionStoredFlag::registerType(gh::Registry& r) {
    r.component<ConditionStoredFlag>("ConditionStoredFlag")
        .field("reverse", &ConditionStoredFlag::reverse)
        .field("keyName", &ConditionStoredFlag::keyName);
}

}  // namespace gemhop
