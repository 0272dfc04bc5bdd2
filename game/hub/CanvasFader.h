#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class Button;
class PanelGroup;
}  // namespace gh

namespace gemhop {

// Fades the panel group on its own object in or out over `timeToFade`, then switches the
// group's flags and the listed buttons on or off. Fades are never cancelled: one started
// during another runs beside it, and the one that ends last decides the end state.
class CanvasFader : public gh::Component {
  public:
    float timeToFade = 0.5f;
    std::vector<gh::Ref<gh::Button>> buttons;

    void FadeIn();
    void FadeOut();

    static void registerType(gh::Registry& r);

  private:
    gh::Routine CoFade(bool in);
    gh::Ref<gh::PanelGroup> _canvasGroup;
};

}  // namespace gemhop
