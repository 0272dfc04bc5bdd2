#pragma once
#include <unordered_set>

#include "engine/core/ActionList.h"
#include "engine/ui/Widget.h"

namespace gh {

class Registry;
// A pressable widget. `OnPointerDown` fires as a pointer goes down on it, `OnClick` when a
// pointer that went down on it comes up inside its hit rectangle. Neither fires while it or
// a panel group above it is not interactable. The graphics on its object are tinted with
// the pressed colour while held, the disabled colour while not interactable and the
// highlighted colour while it has a menu's focus (see FocusGroup).
class Button : public Widget {
  public:
    static void registerType(Registry& registry);

    bool interactable = true;
    ActionList OnPointerDown;
    ActionList OnClick;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void SetInteractable(bool on) { interactable = on; }
    // Interactable here and in every panel group above.
    bool isInteractable() const { return interactable && state().interactable; }
    bool isPressed() const { return !holders_.empty(); }
    // Has the focus of the menu that keys and controllers work now.
    bool isFocused() const { return focused_; }
    // The tint its graphics draw with now.
    Color tint() const;

    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onDisable() override { holders_.clear(); }

  private:
    friend class UISystem;
    std::unordered_set<int> holders_;  // pointers that went down on it and are still down
    bool focused_ = false;
};

}  // namespace gh
