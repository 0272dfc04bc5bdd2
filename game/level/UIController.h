#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class Image;
class Text;
struct Sprite;
}  // namespace gh

namespace gemhop {

// The level's head-up display: four hearts in half-heart steps, the attempt's gems, the stored
// lives, the full-screen fade to and from black, and the two end-of-level texts.
class UIController : public gh::Component {
  public:
    static inline UIController* instance = nullptr;

    gh::Ref<gh::Image> _heart1;
    gh::Ref<gh::Image> _heart2;
    gh::Ref<gh::Image> _heart3;
    gh::Ref<gh::Image> _heart4;
    const gh::Sprite* _heartFull = nullptr;   // two health points
    const gh::Sprite* _heartHalf = nullptr;   // one
    const gh::Sprite* _heartEmpty = nullptr;  // none
    gh::Ref<gh::Text> _gemText;
    gh::Ref<gh::Text> _lifesText;
    gh::Ref<gh::Image> fadeScreen;  // only its alpha is faded
    float fadeSpeed = 0;            // alpha per second; the data must give it
    bool shouldFadeToBlack = false;
    bool shouldFadeFromBlack = false;
    gh::Ref<gh::SceneObject> levelCompleteText;
    gh::Ref<gh::SceneObject> levelFailText;

    // Each heart k (1 to 4) is full at health 2k or more, half at 2k - 1; health outside 1 to 8
    // shows four empty hearts.
    void UpdateHealthDisplay();
    void UpdateGemCount();
    void UpdateLifesCount();
    // Each replaces a running fade, which goes on from the alpha it has reached.
    void FadeToBlack();
    void FadeFromBlack();

    void onCreate() override { publish(instance); }
    void onStart() override;
    void onUpdate() override;

    static void registerType(gh::Registry& r);

  private:
    const gh::Sprite* heartSprite(int heart, int health) const;
};

}  // namespace gemhop
