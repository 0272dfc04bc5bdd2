/*
 * Gives the audio source its clip at start, then plays it from a routine that first waits out the
 * delay. The source is looked up once and kept, so a routine that falls due before onStart has run
 * plays nothing.
 */
#include "game/mechanisms/PlaySound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"

namespace gemhop {

void PlaySound::onStart() {
    _audioSource = getComponent<gh::AudioSource>();
    if (_audioSource) _audioSource->clip = soundToPlay;
}

void PlaySound::Execute() {
    // Each call waits on its own; one that comes due restarts the clip.
    startRoutine("PlayCo", PlayCo());
}

gh::Routine PlaySound::PlayCo() {
    co_await gh::WaitSeconds{waitTime};
    // Tested after the wait, as the source may have been destroyed in the meantime.
    if (_audioSource) _audioSource->Play();
}

void PlaySound::registerType(gh::Registry& r) {
    r.component<PlaySound>("PlaySound")
        .field("waitTime", &PlaySound::waitTime)
        .field("soundToPlay", &PlaySound::soundToPlay)
        .state("_audioSource", &PlaySound::_audioSource)
        .op("Execute", &PlaySound::Execute)
        .validate([](const PlaySound& p) -> std::string {
            // The methods skip a missing source silently, so its absence is reported here.
            if (!p.object().getComponent<gh::AudioSource>())
                return "needs an AudioSource on its own object";
            return "";
        });
}

}  // namespace gemhop
