/*
 * Simulates playback without a device: each voice holds a position in clip seconds, and advance()
 * moves it until the clip ends or loops. Calls naming an unknown voice are ignored or read as
 * silent.
 */
#include "engine/audio/NullAudioBackend.h"

#include <cmath>

#include "engine/audio/AudioClip.h"

namespace gh {

VoiceId NullAudioBackend::createVoice() {
    VoiceId id = next_++;
    if (next_ == 0) next_ = 1;  // wrapped: 0 means none
    voices_[id] = Voice{};
    return id;
}

NullAudioBackend::Voice* NullAudioBackend::find(VoiceId v) {
    auto it = voices_.find(v);
    return it == voices_.end() ? nullptr : &it->second;
}

void NullAudioBackend::play(VoiceId v, const AudioClip& clip, const VoiceSettings& s) {
    Voice* voice = find(v);
    if (!voice) return;
    voice->settings = s;
    voice->length = clip.length();
    voice->position = 0;
    // An empty clip never starts, so the fmod in advance() cannot divide by a zero length.
    voice->playing = voice->length > 0;
}

void NullAudioBackend::stop(VoiceId v) {
    if (Voice* voice = find(v)) voice->playing = false;
}

bool NullAudioBackend::isPlaying(VoiceId v) const {
    auto it = voices_.find(v);
    return it != voices_.end() && it->second.playing;
}

// Voices held by pauseAll() count as well, since pausing only stops advance().
size_t NullAudioBackend::playingCount() const {
    size_t n = 0;
    for (auto& [id, voice] : voices_) n += voice.playing;
    return n;
}

float NullAudioBackend::volumeOf(VoiceId v) const {
    auto it = voices_.find(v);
    return it == voices_.end() ? 0.0f : it->second.settings.volume;
}

void NullAudioBackend::setVolume(VoiceId v, float volume) {
    if (Voice* voice = find(v)) voice->settings.volume = volume;
}

void NullAudioBackend::setPitch(VoiceId v, float pitch) {
    if (Voice* voice = find(v)) voice->settings.pitch = pitch;
}

void NullAudioBackend::setLoop(VoiceId v, bool loop) {
    if (Voice* voice = find(v)) voice->settings.loop = loop;
}

void NullAudioBackend::advance(double seconds) {
    if (paused_ || seconds <= 0) return;
    for (auto& [id, voice] : voices_) {
        if (!voice.playing) continue;
        // Half a second at pitch 2 plays one clip second; at pitch 0 the voice stays put and never
        // ends.
        voice.position += seconds * voice.settings.pitch;
        if (voice.position < voice.length) continue;
        // The overshoot carries into the next round: position 3.5 in a 3-second loop becomes 0.5,
        // even after a frame spanning several rounds.
        if (voice.settings.loop)
            voice.position = std::fmod(voice.position, voice.length);
        else
            voice.playing = false;
    }
}

}  // namespace gh
