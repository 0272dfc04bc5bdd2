#pragma once
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gemhop {

// The scene's sound bank: numbered effect slots (the numbering is shared by every scene),
// the background music and the level-end music.
class AudioManager : public gh::Component {
  public:
    static inline AudioManager* instance = nullptr;

    std::vector<gh::Ref<gh::AudioSource>> soundEffects;  // slot 0 upwards
    gh::Ref<gh::AudioSource> bgm;
    gh::Ref<gh::AudioSource> levelEndMusic;

    // Restarts the slot's source at a random pitch from 0.95 to 1.1. A slot outside the bank
    // is logged and ignored.
    void PlaySFX(int soundIndex);
    // Stops the background music and plays the level-end music.
    void PlayLevelVictory();

    void onCreate() override { publish(instance); }

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
