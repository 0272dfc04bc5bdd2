#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class Text;
}

namespace gemhop {

// A spinning box that makes `level` gems a second until it holds `maxGems`, shown on two
// labels ("12" and "/20"). While full its timer keeps running, so the first frame after a
// collect produces at once. The upgrades are free here; what they cost is for the panel.
class BoxGenerator : public gh::Component {
  public:
    int generatedGems = 0;
    int maxGems = 0;
    int level = 1;  // gems a step, and the spin in tens of degrees a second
    int maxUpCost = 0;
    int levelUpCost = 100;
    gh::Ref<gh::Text> textCurrentGems;
    gh::Ref<gh::Text> textMaxGems;

    void Collect();
    void LevelUp();
    void MaxUp();
    void GenerateGem();

    float elapsedTime() const { return _elapsedTime; }

    void onUpdate() override;

    static void registerType(gh::Registry& r);

  private:
    void produce();
    void UpdateUI();

    float _elapsedTime = 0;
};

}  // namespace gemhop
