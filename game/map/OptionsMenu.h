#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace gh {
class AudioSource;
class ProgramSettings;
class RectTransform;
class Registry;
class Text;
}  // namespace gh

namespace gemhop {

// The options panel of the title and the pause screen: music and effects volume, full screen.
// It works the program's own settings (kept apart from progress, so a new game keeps them),
// each change applied and kept at once, and shows their values whenever it opens.
class OptionsMenu : public gh::Component {
  public:
    float volumeStep = 0.1f;  // what one press of a volume button changes
    // Fills whose right anchor follows a volume, inside their tracks.
    gh::Ref<gh::RectTransform> musicBar;
    gh::Ref<gh::RectTransform> effectsBar;
    // "70%"
    gh::Ref<gh::Text> musicText;
    gh::Ref<gh::Text> effectsText;
    gh::Ref<gh::Text> fullscreenText;
    std::string fullscreenOnText = "Full screen: on";
    std::string fullscreenOffText = "Full screen: off";
    // Played after the effects volume changes, so the player hears the new level.
    gh::Ref<gh::AudioSource> effectsSample;

    void MusicUp() { changeMusic(+1); }
    void MusicDown() { changeMusic(-1); }
    void EffectsUp() { changeEffects(+1); }
    void EffectsDown() { changeEffects(-1); }
    void ToggleFullscreen();
    // Shows the settings as they are now.
    void Refresh();

    void onEnable() override { Refresh(); }
    // Full screen may be switched by its keys while the panel is open.
    void onUpdate() override;

    static void registerType(gh::Registry& r);

  private:
    gh::ProgramSettings& settings();
    float stepped(float volume, int steps) const;
    void changeMusic(int steps);
    void changeEffects(int steps);
    bool shownFullscreen_ = false;
};

}  // namespace gemhop
