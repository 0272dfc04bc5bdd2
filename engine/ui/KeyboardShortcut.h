#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace gh {

// Presses its widget when one of its keys goes down, so a touch interface is also playable
// from a desktop keyboard (space presses the jump button). The press reaches the widget like
// a tap, on the next frame, and works while the game is paused.
class KeyboardShortcut : public Component {
  public:
    std::vector<std::string> keys;  // SDL key names: "Space", "Return", "P"

    void onUpdate() override;
};

}  // namespace gh
