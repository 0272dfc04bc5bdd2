#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gemhop {

class AdRewardedLife;

// The more-lives offer: a panel opened when no lives are left, whose buttons ask for a
// rewarded advertisement or close it. What follows a reward or a cancel is level data.
class CanvasMoreLifes : public gh::Component {
  public:
    gh::Ref<gh::SceneObject> panel;          // the offer's panel
    gh::Ref<AdRewardedLife> adRewardedLife;  // grants the lives

    void Show();
    void Hide();
    // The panel stays open; the advertisement's action lists close it.
    void OnAdClick();
    void OnCancelClick();

    void onStart() override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
