#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "game/mechanisms/MoveDirection.h"

namespace gemhop {

// Moves its own object by `amount` in one direction each time it is told to, through the
// scene's tweens: every call is a new move from wherever the object stands when it begins.
class MoveObject : public gh::Component {
  public:
    MoveDirection movedirection = MoveDirection::up;
    float amount = 0;     // world units
    float time = 0;       // seconds
    float delayTime = 0;  // seconds before the move begins
    int easeType = 0;     // easing curve number

    void Execute();

    float xAmount() const { return _xAmount; }
    float yAmount() const { return _yAmount; }

    static void registerType(gh::Registry& r);

  private:
    float _xAmount = 0;  // the offset worked out by the last Execute
    float _yAmount = 0;
};

}  // namespace gemhop
