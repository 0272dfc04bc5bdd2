#pragma once
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class Text;
}

namespace gemhop {

// The ending after the fort: writes the stored gem total into `gemsText` and fires `OnShow`
// as it starts (the panel fading in). `Continue` — the button, a key or a controller through
// the panel's menu — fires `OnContinue` (the fade out) and loads `nextScene` `delay` seconds
// later; presses after the first change nothing.
class EndingScreen : public gh::Component {
  public:
    std::string nextScene = "WorldMap";
    float delay = 0.6f;
    gh::Ref<gh::Text> gemsText;
    gh::ActionList OnShow;
    gh::ActionList OnContinue;

    void Continue();
    bool continuing() const { return _continuing; }

    void onStart() override;

    static void registerType(gh::Registry& r);

  private:
    gh::Routine ContinueCo();
    bool _continuing = false;
};

}  // namespace gemhop
