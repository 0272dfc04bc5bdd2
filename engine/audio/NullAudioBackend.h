#pragma once
#include <cstddef>
#include <map>

#include "engine/audio/AudioBackend.h"

namespace gh {

// No device: sounds go nowhere, but each voice still plays for its clip's length divided by
// its pitch in real (unscaled) seconds, so is-playing reads as it would with a device.
class NullAudioBackend : public AudioBackend {
  public:
    const char* name() const override { return "null"; }
    VoiceId createVoice() override;
    void destroyVoice(VoiceId v) override { voices_.erase(v); }
    void play(VoiceId v, const AudioClip& clip, const VoiceSettings& s) override;
    void stop(VoiceId v) override;
    bool isPlaying(VoiceId v) const override;
    void setVolume(VoiceId v, float volume) override;
    void setPitch(VoiceId v, float pitch) override;
    void setLoop(VoiceId v, bool loop) override;
    void pauseAll() override { paused_ = true; }
    void resumeAll() override { paused_ = false; }
    void advance(double seconds) override;

    // How many voices exist and how many are sounding (tests: nothing plays on after its
    // object or scene is gone).
    size_t voiceCount() const { return voices_.size(); }
    size_t playingCount() const;
    // The volume a voice sounds at (tests); 0 for none.
    float volumeOf(VoiceId v) const;

  private:
    struct Voice {
        VoiceSettings settings;
        double length = 0;    // clip seconds at pitch 1
        double position = 0;  // clip seconds played
        bool playing = false;
    };
    Voice* find(VoiceId v);
    std::map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
    bool paused_ = false;
};

}  // namespace gh
