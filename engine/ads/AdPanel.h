#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace gh {

class Image;
class Registry;
class RectTransform;
class Text;

// The face of the local stand-in advertisement: the template the project names as
// "adPanel" carries one on its root. It shows what LocalAdsService is playing — an
// animated card, the seconds left, a bar filling up — and the skip button once the
// advertisement may be skipped. Real seconds, whatever the time scale.
class AdPanel : public Component {
  public:
    static void registerType(Registry& registry);

    Ref<Image> card;  // shows cardFrames in turn
    std::vector<const Sprite*> cardFrames;
    float frameSeconds = 0.2f;
    Ref<Text> countdown;              // the seconds left, as a whole number
    Ref<RectTransform> progressFill;  // its anchorMax.x runs from 0 to 1
    Ref<SceneObject> skipButton;      // shown once skipping is allowed

    // Closes the advertisement as skipped, when that is allowed (the skip button; Submit or
    // Cancel on keys and controllers do the same).
    void Skip();

    void onUpdate() override;

  private:
    void show();
    float animTime_ = 0;
};

}  // namespace gh
