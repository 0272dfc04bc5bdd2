#pragma once
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class Text;
}

namespace gemhop {

// The store: the stored gem total buys extra lives at `lifePrice` each. A purchase is one
// store transaction (the gems go and the life comes together, or neither); short of gems it
// changes nothing and says so. The labels and the HUD's lives are redrawn at once.
class StorePanel : public gh::Component {
  public:
    int lifePrice = 30;
    gh::Ref<gh::Text> priceText;
    gh::Ref<gh::Text> gemsText;     // the stored gem total
    gh::Ref<gh::Text> lifesText;    // the stored lives
    gh::Ref<gh::Text> messageText;  // thanks, or the refusal
    gh::ActionList OnBought;
    gh::ActionList OnRefused;

    static constexpr const char* kThanks = "Thank you! One more life.";
    static constexpr const char* kRefusal = "Not enough gems.";

    void BuyLife();
    // Redraws the price and the two totals and clears the message (the panel opening).
    void Refresh();

    void onStart() override { Refresh(); }

    static void registerType(gh::Registry& r);

  private:
    void showTotals();
};

}  // namespace gemhop
