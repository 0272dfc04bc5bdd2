#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Runtime.h"

namespace gh {

class AudioClip;
class SceneObject;

// One sound started by an audio source, as tests and the state dump read it.
struct PlayRecord {
    std::string scene;   // the scene it played in
    std::string object;  // id path of the source's object, "#bank/sfx10"
    std::string clip;    // content path, or empty for a source without a clip
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    double time = 0;     // the scene's scaled clock when it started
    uint64_t frame = 0;  // the scene's frame number
};

// The sound device of the runtime (or the null backend when headless or when no device can
// be opened). Sounds run on real time: the game's time scale does not slow them, and the
// pause menu leaves the music going; pauseAll holds everything while the game is off the
// screen. Every play is recorded (the latest few thousand), whichever backend sounds it.
class AudioService : public Service {
  public:
    AudioService(Runtime& runtime, std::unique_ptr<AudioBackend> backend);
    ~AudioService() override;

    AudioBackend& backend() { return *backend_; }
    // True when sounds reach a real device.
    bool hasDevice() const;

    VoiceId createVoice();
    void destroyVoice(VoiceId v) { backend_->destroyVoice(v); }
    // Starts the clip from its beginning on the voice and records the play for `source`.
    // A null clip is recorded (so the play shows in tests and the dump) but sounds nothing.
    void play(VoiceId v, const AudioClip* clip, VoiceSettings s, const SceneObject& source);
    void stop(VoiceId v) { backend_->stop(v); }
    bool isPlaying(VoiceId v) const { return backend_->isPlaying(v); }
    void setVolume(VoiceId v, float volume);
    void setPitch(VoiceId v, float pitch);
    void setLoop(VoiceId v, bool loop) { backend_->setLoop(v, loop); }

    // The game left the screen / came back.
    void pauseAll();
    void resumeAll();
    bool paused() const { return paused_; }
    // Wired to the input service's focus events by the engine.
    void focusChanged(bool hasFocus) { hasFocus ? resumeAll() : pauseAll(); }

    const std::vector<PlayRecord>& plays() const { return plays_; }
    void clearPlays() { plays_.clear(); }
    // The plays as a JSON array for the state dump.
    Json toJson() const;
    // Adds "sounds": toJson().
    void addToDump(Json& out) const override;

    // Advances the null backend's notion of what is still sounding by the frame's real time.
    void beginFrame() override;

    static float clampVolume(float v);
    static float clampPitch(float p);

  private:
    Runtime* runtime_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<PlayRecord> plays_;
    bool paused_ = false;
    bool warnedNoVoice_ = false;
    std::set<std::string> brokenClips_;  // reported once each
};

}  // namespace gh
