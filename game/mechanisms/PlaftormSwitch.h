#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace gemhop {

// Four moves of its own object, each by its own distance, for level data to call. The
// amounts are distances (a negative one moves the other way); each call is a new move from
// where the object stands when it begins.
class PlaftormSwitch : public gh::Component {
  public:
    float amountUp = 0;
    float amountDown = 0;
    float amountLeft = 0;
    float amountRight = 0;
    float time = 0;       // seconds
    float delayTime = 0;  // seconds before a move begins
    int easeType = 0;     // easing curve number

    void MoveUp() { move(0, amountUp); }
    void MoveDown() { move(0, -amountDown); }
    void MoveLeft() { move(-amountLeft, 0); }
    void MoveRight() { move(amountRight, 0); }

    static void registerType(gh::Registry& r);

  private:
    void move(float x, float y);
};

}  // namespace gemhop
