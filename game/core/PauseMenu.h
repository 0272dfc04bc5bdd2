#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gemhop {

// The in-level pause screen. Escape, or its buttons, pause and resume the game through the
// global time scale; the game also pauses itself when it leaves the screen, and stays paused
// when it comes back until the player resumes.
class PauseMenu : public gh::Component {
  public:
    static inline PauseMenu* instance = nullptr;

    std::string levelSelect;  // scene loaded by LevelSelect
    std::string mainMenu;     // scene loaded by MainMenu
    gh::Ref<gh::SceneObject> pauseScreen;
    bool _isPaused = false;

    // For other components (the player controller reads it every frame).
    bool isPaused() const { return _isPaused; }

    void PauseUnpause();
    void LevelSelect();
    void MainMenu();
    // Plays the running scene again from its start; nothing of this attempt is kept or written.
    void Restart();

    void onCreate() override { publish(instance); }
    void onUpdate() override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
