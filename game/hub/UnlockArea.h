#pragma once
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class Text;
}

namespace gemhop {

// Something bought with the gems collected in this scene: once they reach the price, asking
// it to unlock takes the price, redraws the HUD's gems, fires `OnUnlock` and writes
// "Unlocked" on its label. Nothing is stored and it never locks itself: every later purchase
// charges and fires again. An area with nothing in `OnUnlock` cannot be bought.
class UnlockArea : public gh::Component {
  public:
    bool isUnlocked = false;  // authored as unlocked, it refuses every request
    int costTounlock = 0;
    gh::Ref<gh::Text> costText;
    gh::Ref<gh::Text> unlockText;
    gh::ActionList OnUnlock;

    void TryToUnlock();

    void onStart() override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
