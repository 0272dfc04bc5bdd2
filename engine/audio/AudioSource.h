#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"

namespace gh {

class Registry;
class AudioService;

// Plays one clip at a time: a sound-effect slot, a character's voice, or the music (a
// looping source with playOnAwake). Playing again restarts the clip; a source never layers
// copies of its own sound. Deactivating or destroying the object stops it, and so does
// loading another scene.
class AudioSource : public Component {
  public:
    static void registerType(Registry& registry);

    AssetRef<AudioClip> clip;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback rate
    bool loop = false;
    bool playOnAwake = false;  // play whenever the source becomes active (music)
    bool music = false;        // follows the player's music volume, not the effects volume

    ~AudioSource() override;

    // From the start of the clip, cutting off what was sounding.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Also change a sound that is already playing.
    void setPitch(float p);
    void setVolume(float v);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    AudioService& service();
    void release();

    AudioService* service_ = nullptr;
    VoiceId voice_ = 0;
    bool warnedNoClip_ = false;
};

}  // namespace gh
