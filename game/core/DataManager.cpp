/*
 * Turns typed getters and setters into integer reads and writes under fixed progress keys. Each
 * call passes through settings(), which needs DataManager::use to have supplied a store first.
 */
#include "game/core/DataManager.h"

#include <stdexcept>

#include "engine/store/SettingsStore.h"
#include "game/core/ProgressKeys.h"

namespace gemhop {

gh::SettingsStore* DataManager::store = nullptr;

namespace {

gh::SettingsStore& settings() {
    if (!DataManager::store) throw std::logic_error("DataManager: no settings store in use");
    return *DataManager::store;
}

}  // namespace

int DataManager::GetLifesCount() {
    return settings().getInt(ProgressKeys::Lifes);
}

void DataManager::SetLifesCount(int newValue) {
    settings().setInt(ProgressKeys::Lifes, newValue);
}

int DataManager::GetGemsCount() {
    return settings().getInt(ProgressKeys::Gems);
}

void DataManager::SetGemsCount(int newValue) {
    settings().setInt(ProgressKeys::Gems, newValue);
}

bool DataManager::GetEnabledDoubleJump() {
    // A stored 2 or -1 counts as disabled, just like 0; the setter writes only 1 or 0.
    return settings().getInt(ProgressKeys::DoubleJump) == 1;
}

void DataManager::SetEnableDoubleJump(bool value) {
    settings().setInt(ProgressKeys::DoubleJump, value ? 1 : 0);
}

}  // namespace gemhop
