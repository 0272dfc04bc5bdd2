#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class Image;
class Text;
}  // namespace gh

namespace gemhop {

class MapPoint;

// The world map's screen: the full-screen fade (in when the map opens, out before a level
// loads) and the info panel of the level point the marker rests on.
class UIControllerLevelSelect : public gh::Component {
  public:
    static inline UIControllerLevelSelect* instance = nullptr;

    gh::Ref<gh::Image> fadeScreen;  // only its alpha is faded
    float fadeSpeed = 0;            // alpha per second; a full fade takes 1 / fadeSpeed
    gh::Ref<gh::SceneObject> levelInfoPanel;
    gh::Ref<gh::Text> levelName;
    gh::Ref<gh::Text> gemsFound;
    gh::Ref<gh::Text> gemsTarget;
    gh::Ref<gh::Text> bestTime;
    gh::Ref<gh::Text> timeTarget;

    // Each turns a running fade around from the current alpha.
    void FadeToBlack();
    void FadeFromBlack();
    void ShowInfo(const MapPoint& levelInfo);
    void HideInfo();

    bool isFading() const { return shouldFadeToBlack || shouldFadeFromBlack; }

    void onCreate() override { publish(instance); }
    void onStart() override { FadeFromBlack(); }
    void onUpdate() override;

    static void registerType(gh::Registry& r);

  private:
    bool shouldFadeToBlack = false;
    bool shouldFadeFromBlack = false;
};

}  // namespace gemhop
