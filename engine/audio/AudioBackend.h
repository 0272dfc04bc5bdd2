#pragma once
#include <cstdint>

namespace gh {

class AudioClip;

// One playing slot of a backend (an OpenAL source); 0 is none.
using VoiceId = uint32_t;

struct VoiceSettings {
    float volume = 1;  // 0..1
    float pitch = 1;   // playback rate; 0 holds the sound still
    bool loop = false;
};

// Where sounds go: a real device, or nothing (headless runs and machines without sound).
// Every backend tracks whether each voice is still sounding, so game logic reads the same
// either way.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;

    // 0 when the backend has no voice left.
    virtual VoiceId createVoice() = 0;
    virtual void destroyVoice(VoiceId v) = 0;
    // Plays the clip from its start, cutting off whatever the voice was playing.
    virtual void play(VoiceId v, const AudioClip& clip, const VoiceSettings& s) = 0;
    virtual void stop(VoiceId v) = 0;
    // Still sounding (or held by pauseAll, to go on at resumeAll).
    virtual bool isPlaying(VoiceId v) const = 0;
    virtual void setVolume(VoiceId v, float volume) = 0;
    virtual void setPitch(VoiceId v, float pitch) = 0;
    virtual void setLoop(VoiceId v, bool loop) = 0;

    // Holds every sound where it is (the game left the screen), and lets them go on.
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;

    // Real seconds since the last call (a device keeps its own time, so most ignore it).
    virtual void advance(double /*seconds*/) {}
};

}  // namespace gh
