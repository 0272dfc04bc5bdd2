#pragma once
#include <string>

#include "game/mechanisms/Condition.h"

namespace gemhop {

// Passes when the integer stored under `keyName` is exactly 1 (a missing key reads 0), or,
// with `reverse`, for any other value.
class ConditionStoredFlag : public Condition {
  public:
    bool reverse = false;
    std::string keyName;

    bool Pass() override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
