#pragma once
#include "engine/core/Runtime.h"
#include "engine/store/SettingsStore.h"

namespace gh {

// Holds the progress store for the runtime's lifetime and adds its keys to the state dump.
class StoreService : public Service {
  public:
    explicit StoreService(SettingsStore store) : store_(std::move(store)) {}
    SettingsStore& store() { return store_; }
    void addToDump(Json& out) const override;

  private:
    SettingsStore store_;
};

}  // namespace gh
