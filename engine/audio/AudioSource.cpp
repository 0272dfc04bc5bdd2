/*
 * Lets a scene object play a clip through the audio service. The first Play() fetches the service
 * and a voice, which later plays reuse; Stop() keeps the voice, and release() gives it back.
 */
#include "engine/audio/AudioSource.h"

#include <stdexcept>

#include "engine/audio/AudioService.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeBuilder.h"

namespace gh {

void AudioSource::registerType(Registry& r) {
    r.component<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("music", &AudioSource::music)
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop);
}

AudioSource::~AudioSource() {
    release();
}

AudioService& AudioSource::service() {
    if (!service_) {
        service_ = runtime().service<AudioService>();
        if (!service_) throw std::logic_error("AudioSource: the audio module is not installed");
    }
    return *service_;
}

void AudioSource::Play() {
    AudioService& s = service();
    if (!clip && !warnedNoClip_) {
        warnedNoClip_ = true;
        log().warn("AudioSource on #" + object().idPath() + " has no clip");
    }
    // If no voice was free last time, each Play() asks again.
    if (voice_ == 0) voice_ = s.createVoice();
    // A null clip is passed on too, so the service records the play and silences the previous
    // sound. The music flag is read only here; changing it takes effect at the next Play().
    s.play(voice_, clip.get(), VoiceSettings{volume, pitch, loop}, object(),
           music ? SoundGroup::Music : SoundGroup::Effects);
}

void AudioSource::Stop() {
    if (voice_) service().stop(voice_);
}

bool AudioSource::isPlaying() const {
    return voice_ && service_ && service_->isPlaying(voice_);
}

// The field is kept for the next Play(). Writing to it directly would not reach a sound already
// playing.
void AudioSource::setPitch(float p) {
    pitch = p;
    if (voice_) service().setPitch(voice_, p);
}

void AudioSource::setVolume(float v) {
    volume = v;
    if (voice_) service().setVolume(voice_, v);
}

void AudioSource::onEnable() {
    if (playOnAwake) Play();
}

void AudioSource::onDisable() {
    Stop();
}

void AudioSource::onDestroy() {
    release();
}

// Called from both onDestroy() and the destructor; zeroing the voice makes the second call do
// nothing. It uses the cached pointer because service() may throw.
void AudioSource::release() {
    if (voice_ && service_) service_->destroyVoice(voice_);
    voice_ = 0;
}

}  // namespace gh
