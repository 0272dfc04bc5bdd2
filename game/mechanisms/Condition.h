#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace gemhop {

// A pluggable pass/fail test that triggers list. The bare base always fails, so a condition
// of the wrong type left in level data never lets a trigger through.
class Condition : public gh::Component {
  public:
    virtual bool Pass() { return false; }

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
