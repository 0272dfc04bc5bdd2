#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class Text;
}

namespace gemhop {

// The world map's lives and gem total. The labels change only through UpdateUI, not with
// later changes of the store.
class CanvasLifeAndGems : public gh::Component {
  public:
    gh::Ref<gh::SceneObject> panel;
    gh::Ref<gh::Text> lifesText;
    gh::Ref<gh::Text> gemsText;

    void Show();
    void Hide();
    void UpdateUI();

    void onStart() override { Show(); }

    static void registerType(gh::Registry& r);

  private:
    void UpdateLifesUI();
    void UpdateGemsUI();
};

}  // namespace gemhop
