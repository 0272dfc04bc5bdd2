/*
 * Plays the scene's sounds through audio sources that the level data assigns. Effects are picked
 * by slot number, while the level's end swaps one music source for another.
 */
#include "game/core/AudioManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"

namespace gemhop {

void AudioManager::PlaySFX(int soundIndex) {
    // The range test must come first, as it guards the indexing after it. An empty slot inside the
    // range is logged and skipped in the same way.
    if (soundIndex < 0 || soundIndex >= static_cast<int>(soundEffects.size()) ||
        !soundEffects[soundIndex]) {
        log().error("AudioManager on '" + object().idPath() + "': no sound in slot " +
                    std::to_string(soundIndex));
        return;
    }
    gh::AudioSource& source = *soundEffects[soundIndex];
    source.Stop();
    source.setPitch(random().range(0.95f, 1.1f));
    source.Play();
}

void AudioManager::PlayLevelVictory() {
    // Either source may be unset, and a missing one does not hold back the other.
    if (bgm) bgm->Stop();
    if (levelEndMusic) levelEndMusic->Play();
}

void AudioManager::registerType(gh::Registry& r) {
    r.component<AudioManager>("AudioManager")
        .field("soundEffects", &AudioManager::soundEffects)
        .field("bgm", &AudioManager::bgm)
        .field("levelEndMusic", &AudioManager::levelEndMusic)
        .op("PlaySFX", &AudioManager::PlaySFX)
        .op("PlayLevelVictory", &AudioManager::PlayLevelVictory)
        .validate([](const AudioManager& m) -> std::string {
            // Reports only the first empty slot; an empty text means none was found.
            for (size_t i = 0; i < m.soundEffects.size(); ++i)
                if (!m.soundEffects[i])
                    return "soundEffects[" + std::to_string(i) + "] names no audio source";
            return "";
        });
}

}  // namespace gemhop
