#pragma once
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class Text;
}

namespace gemhop {

class BoxGenerator;

// The generator's panel in the hub: collecting pays the generator's gems into the scene's
// gems (the level manager's count, which the areas spend and the exit adds to the total), and
// the two upgrades charge the generator's levelUpCost and maxUpCost from that count. A
// purchase that cannot be paid changes nothing and fires `OnRefused`.
class GeneratorPanel : public gh::Component {
  public:
    gh::Ref<BoxGenerator> generator;
    gh::Ref<gh::Text> levelUpCostText;  // optional labels of the two prices
    gh::Ref<gh::Text> maxUpCostText;
    gh::ActionList OnBought;
    gh::ActionList OnRefused;

    void CollectGems();
    void BuyLevelUp();
    void BuyMaxUp();

    void onStart() override;

    static void registerType(gh::Registry& r);

  private:
    bool pay(int cost);
};

}  // namespace gemhop
