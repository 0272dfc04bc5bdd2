#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class Button;
class PanelGroup;
}  // namespace gh

namespace gemhop {

// The store's button: it fades the panel group on its own object in or out and can be
// pressed only once a fade-in has ended. The fades stop one step short of their end alpha,
// and neither cancels the other: the one that ends last decides whether it can be pressed.
class EnterStoreButton : public gh::Component {
  public:
    gh::Ref<gh::Button> button;
    float timeToFade = 0;

    void OnClick();
    void FadeIn();
    void FadeOut();

    void onStart() override;

    static void registerType(gh::Registry& r);

  private:
    gh::Routine CoFadeIn();
    gh::Routine CoFadeOut();
    gh::Routine CoFade(bool in);

    gh::Ref<gh::PanelGroup> _canvasGroup;
};

}  // namespace gemhop
