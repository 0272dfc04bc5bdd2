#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace gh {

// Sounds on a real device through OpenAL Soft. Each voice is one OpenAL source, played flat
// (no 3D placement: the game is 2D); each clip becomes one buffer on its first play.
class OpenAlBackend : public AudioBackend {
  public:
    class Device;  // the device and its context, kept alive by every buffer made on it
    // The default output device, or null with the reason in `error`.
    static std::unique_ptr<OpenAlBackend> open(std::string* error);
    // A device that renders into memory (ALC_SOFT_loopback), for tests that check what would
    // be heard; stereo float at `sampleRate`.
    static std::unique_ptr<OpenAlBackend> openLoopback(int sampleRate, std::string* error);
    ~OpenAlBackend() override;

    const char* name() const override { return "openal"; }
    VoiceId createVoice() override;
    void destroyVoice(VoiceId v) override;
    void play(VoiceId v, const AudioClip& clip, const VoiceSettings& s) override;
    void stop(VoiceId v) override;
    bool isPlaying(VoiceId v) const override;
    void setVolume(VoiceId v, float volume) override;
    void setPitch(VoiceId v, float pitch) override;
    void setLoop(VoiceId v, bool loop) override;
    void pauseAll() override;
    void resumeAll() override;

    // Loopback devices only: mixes `frames` stereo frames into `out` (2 floats a frame).
    void render(float* out, int frames);

  private:
    explicit OpenAlBackend(std::shared_ptr<Device> device);
    unsigned source(VoiceId v) const;

    std::shared_ptr<Device> device_;
    std::map<VoiceId, unsigned> sources_;
    VoiceId next_ = 1;
    bool paused_ = false;
    std::vector<unsigned> heldByPause_;  // sources paused one by one (no device pause)
};

}  // namespace gh
