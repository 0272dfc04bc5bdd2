#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace gh {
class Registry;
}

namespace gemhop {

// The title screen: a new game, continuing, and quitting, called by the screen's buttons.
// The continue button shows only once the start level has been completed (its unlock key
// exists, whatever it holds). The credits panel opens and closes through the buttons' own
// wiring.
class MainMenu : public gh::Component {
  public:
    std::string _sceneStartName;  // loaded by a new game; its completion allows continuing
    std::string _continueScene;   // loaded by ContinueGame
    gh::Ref<gh::SceneObject> creditsMenu;
    gh::Ref<gh::SceneObject> continueButton;

    // Wipes the progress (one store transaction: 0 gems, 4 lives) and loads the start scene.
    void StartGame();
    void ContinueGame();
    void QuitGame();

    void onStart() override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
