#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace gh {

// Presses its widget when one of its keys or input buttons goes down, so a touch interface is
// also playable from a keyboard or a game controller ("Jump": space or the pad's A presses the
// jump button). The press reaches the widget like a tap, on the next frame, and works while the
// game is paused.
class InputShortcut : public Component {
  public:
    std::vector<std::string> keys;     // SDL key names: "Space", "Return", "P"
    std::vector<std::string> buttons;  // input buttons: "Jump"

    void onUpdate() override;
};

}  // namespace gh
