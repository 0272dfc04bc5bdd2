#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace gh {

// Sounds on a real device through OpenAL Soft. Each voice is one OpenAL source, played flat
// (no 3D placement: the game is 2D). A decoded clip (a sound effect) becomes one buffer on its
// first play; one that streams (music) plays from its file through a short queue of buffers
// that advance() keeps filled, so its first play costs a fraction of a second's decoding
// rather than the whole clip's, and its samples are never all held.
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
    // Refills the queues of the streaming voices (and starts again one that ran dry).
    void advance(double seconds) override;

    // What a streaming voice holds queued ahead: this many buffers of this many seconds.
    static constexpr int kStreamBuffers = 8;
    static constexpr double kStreamBufferSeconds = 0.25;

    // Loopback devices only: mixes `frames` stereo frames into `out` (2 floats a frame).
    void render(float* out, int frames);

  private:
    struct Stream;
    explicit OpenAlBackend(std::shared_ptr<Device> device);
    unsigned source(VoiceId v) const;
    // Detaches and frees the voice's stream, if it has one.
    void endStream(VoiceId v, unsigned src);
    // Queues what the stream's free buffers can take, at most `most` of them.
    void fill(Stream& s, unsigned src, int most);

    std::shared_ptr<Device> device_;
    std::map<VoiceId, unsigned> sources_;
    std::map<VoiceId, std::unique_ptr<Stream>> streams_;
    VoiceId next_ = 1;
    bool paused_ = false;
    std::vector<unsigned> heldByPause_;  // sources paused one by one (no device pause)
};

}  // namespace gh
