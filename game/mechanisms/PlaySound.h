#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class AudioSource;
}

namespace gemhop {

// Plays a clip on its own audio source `waitTime` seconds after each Execute: a thud timed
// to a fall, a chime after a door has opened.
class PlaySound : public gh::Component {
  public:
    float waitTime = 0;
    gh::AssetRef<gh::AudioClip> soundToPlay;

    void Execute();

    void onStart() override;

    static void registerType(gh::Registry& r);

  private:
    gh::Routine PlayCo();

    gh::Ref<gh::AudioSource> _audioSource;
};

}  // namespace gemhop
