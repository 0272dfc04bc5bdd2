#pragma once
#include "engine/core/ActionList.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widget.h"

namespace gh {

class Registry;
struct Sprite;

// Makes the buttons under its object a menu that keys and game controllers can work, beside
// the pointer. While the menu is open (active, visible and not blocked by a panel group) and
// no menu drawn above it is open, the widget system keeps one of its buttons focused and
// draws the highlight on it: the arrow keys, the d-pad and the left stick move the focus to
// the nearest button in that direction; Enter, space or the controller's A press it as a
// click would; Escape or B fire `OnBack`; hovering the mouse over a button, or pressing it,
// focuses it. Only buttons that are active, visible and interactable take the focus; the
// buttons of a menu inside this one belong to that one. When the menu opens, `firstSelected`
// (or else the first such button in tree order) takes the focus, and the keys of that frame
// are left to whatever opened it. While it is open, input shortcuts outside it do nothing.
class FocusGroup : public Widget {
  public:
    Ref<SceneObject> firstSelected;  // a button's object under this one
    ActionList OnBack;               // empty: the menu has no back action
    // The highlight around the focused button: its sprite stretched over the button's
    // rectangle grown by the padding, or without a sprite a frame of that thickness; both in
    // the colour. The button's own `highlightedColor` tints it too.
    const Sprite* highlightSprite = nullptr;
    Color highlightColor{1, 0.85f, 0.3f, 1};
    float highlightPadding = 6;
    float highlightThickness = 4;

    // The focused button's object (state; null while no button can take the focus).
    Ref<SceneObject> selected;

    void onEnable() override;
    void onDisable() override;

    static void registerType(Registry& registry);

  private:
    friend class UISystem;
    bool open_ = false;     // open at the last navigation
    bool settled_ = false;  // seen by a navigation since it was enabled
};

}  // namespace gh
