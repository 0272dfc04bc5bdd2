#pragma once
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Runtime.h"

namespace gh {

class AudioClip;
class SceneObject;

// Which of the player's two volumes a sound follows.
enum class SoundGroup { Effects, Music };

// One sound started by an audio source, as tests and the state dump read it.
struct PlayRecord {
    std::string scene;   // the scene it played in
    std::string object;  // id path of the source's object, "#bank/sfx10"
    std::string clip;    // content path, or empty for a source without a clip
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    SoundGroup group = SoundGroup::Effects;
    float heard = 1;     // the volume it sounded at: its own times its group's
    double time = 0;     // the scene's scaled clock when it started
    uint64_t frame = 0;  // the scene's frame number
};

// The sound device of the runtime (or the null backend when headless or when no device can
// be opened). Sounds run on real time: the game's time scale does not slow them, and the
// pause menu leaves the music going; pauseAll holds everything while the game is off the
// screen. Every play is recorded (the latest few thousand), whichever backend sounds it.
// Each sound is heard at its own volume times the volume of its group (the player's music and
// effects volumes); changing a group's volume changes what is already sounding.
class AudioService : public Service {
  public:
    AudioService(Runtime& runtime, std::unique_ptr<AudioBackend> backend);
    ~AudioService() override;

    AudioBackend& backend() { return *backend_; }
    // True when sounds reach a real device.
    bool hasDevice() const;

    VoiceId createVoice();
    void destroyVoice(VoiceId v);
    // Starts the clip from its beginning on the voice and records the play for `source`.
    // A null clip is recorded (so the play shows in tests and the dump) but sounds nothing.
    void play(VoiceId v, const AudioClip* clip, VoiceSettings s, const SceneObject& source,
              SoundGroup group = SoundGroup::Effects);
    void stop(VoiceId v) { backend_->stop(v); }
    bool isPlaying(VoiceId v) const { return backend_->isPlaying(v); }
    // The voice's own volume (its group's still applies).
    void setVolume(VoiceId v, float volume);
    // 0..1, for every sound of the group from now on and those sounding now.
    void setGroupVolume(SoundGroup group, float volume);
    float groupVolume(SoundGroup group) const { return groupVolume_[index(group)]; }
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
    struct Voice {
        SoundGroup group = SoundGroup::Effects;
        float volume = 1;
    };
    static size_t index(SoundGroup g) { return g == SoundGroup::Music ? 1 : 0; }
    float heard(const Voice& v) const { return v.volume * groupVolume(v.group); }

    Runtime* runtime_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<PlayRecord> plays_;
    std::unordered_map<VoiceId, Voice> voices_;  // those that played
    float groupVolume_[2] = {1, 1};
    bool paused_ = false;
    bool warnedNoVoice_ = false;
    std::set<std::string> brokenClips_;  // reported once each
};

}  // namespace gh
