#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace gh {

class Registry;
// Presses its widget when one of its keys or input buttons goes down, so a touch interface is
// also playable from a keyboard or a game controller ("Jump": space, Up, W or the pad's A
// press the jump button). The press reaches the widget like a tap, on the next frame, and
// works while the game is paused, but not while a menu it is not part of is open (FocusGroup).
class InputShortcut : public Component {
  public:
    static void registerType(Registry& registry);

    std::vector<std::string> keys;     // SDL key names: "Space", "Return", "P"
    std::vector<std::string> buttons;  // input buttons: "Jump"

    void onUpdate() override;
};

}  // namespace gh
