/*
 * Stands between audio sources and the backend. Values are clamped, each voice's own volume is
 * multiplied by its group's, and the backend receives only the product. voices_ remembers the own
 * volume and group of each voice, so either factor can change while a sound plays. Each play is
 * also recorded, even when nothing can sound.
 */
#include "engine/audio/AudioService.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioBackend.h"

namespace gh {

AudioService::AudioService(Runtime& runtime, std::unique_ptr<AudioBackend> backend)
    : runtime_(&runtime), backend_(std::move(backend)) {
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
}

AudioService::~AudioService() = default;

bool AudioService::hasDevice() const {
    return dynamic_cast<const NullAudioBackend*>(backend_.get()) == nullptr;
}

float AudioService::clampVolume(float v) {
    // OpenAL caps gain at 1 anyway; NaN reads as silence.
    return v >= 0 ? std::min(v, 1.0f) : 0.0f;
}

// No upper limit; negative values and NaN become 0, which holds the sound still.
float AudioService::clampPitch(float p) {
    return p >= 0 ? p : 0.0f;
}

VoiceId AudioService::createVoice() {
    VoiceId v = backend_->createVoice();
    if (v == 0 && !warnedNoVoice_) {
        warnedNoVoice_ = true;
        runtime_->log().warn("audio: the sound device has no voice left; some sounds are silent");
    }
    return v;
}

// Forgetting the voice here keeps later group changes from addressing an id the backend has given
// up.
void AudioService::destroyVoice(VoiceId v) {
    voices_.erase(v);
    backend_->destroyVoice(v);
}

void AudioService::play(VoiceId v, const AudioClip* clip, VoiceSettings s,
                        const SceneObject& source, SoundGroup group) {
    s.volume = clampVolume(s.volume);
    s.pitch = clampPitch(s.pitch);
    const Voice voice{group, s.volume};
    // Voice 0 means the backend had none to give: the play is recorded below but not tracked.
    if (v) voices_[v] = voice;
    PlayRecord r;
    r.scene = source.scene().name();
    r.object = "#" + source.idPath();
    r.clip = clip ? clip->path() : std::string();
    r.volume = s.volume;
    r.pitch = s.pitch;
    r.loop = s.loop;
    r.group = group;
    // With an own volume of 0.8 in a group at 0.5, the record keeps volume 0.8 and heard 0.4.
    r.heard = heard(voice);
    r.time = source.scene().clock().time;
    r.frame = source.scene().clock().frame;
    // Bounded, so a long session's record cannot grow without end; the dump shows the latest.
    constexpr size_t kMaxRecords = 4096;
    // At 4096 records the oldest 1024 go in one step, so the remaining ones are shifted once per
    // 1024 plays rather than on each.
    if (plays_.size() >= kMaxRecords)
        plays_.erase(plays_.begin(), plays_.begin() + kMaxRecords / 4);
    plays_.push_back(std::move(r));
    // Must follow the recording and tracking above, which need the volume before the group's
    // share.
    s.volume = r.heard;
    if (clip)
        backend_->play(v, *clip, s);
    else
        backend_->stop(v);
    // Long clips decode when a device first needs them; a failure then is silence and a note.
    if (clip && !clip->problem().empty() && brokenClips_.insert(clip->path()).second)
        runtime_->log().error("audio: " + clip->problem());
}

void AudioService::setVolume(VoiceId v, float volume) {
    // A voice that has not played yet gets an entry here and counts as Effects until play() sets
    // its group.
    Voice& voice = voices_[v];
    voice.volume = clampVolume(volume);
    backend_->setVolume(v, heard(voice));
}

// Stopped voices are updated too, since they stay in the map until destroyed. Records of past
// plays keep the volume heard at their start.
void AudioService::setGroupVolume(SoundGroup group, float volume) {
    groupVolume_[index(group)] = clampVolume(volume);
    for (const auto& [id, voice] : voices_)
        if (voice.group == group) backend_->setVolume(id, heard(voice));
}

void AudioService::setPitch(VoiceId v, float pitch) {
    backend_->setPitch(v, clampPitch(pitch));
}

void AudioService::pauseAll() {
    // Repeated focus events reach the backend only when the state changes.
    if (paused_) return;
    paused_ = true;
    backend_->pauseAll();
}

void AudioService::resumeAll() {
    if (!paused_) return;
    paused_ = false;
    backend_->resumeAll();
}

Json AudioService::toJson() const {
    Json out = Json::array();
    for (const PlayRecord& r : plays_)
        out.push_back({{"scene", r.scene},
                       {"object", r.object},
                       {"clip", r.clip},
                       {"volume", r.volume},
                       {"pitch", r.pitch},
                       {"loop", r.loop},
                       {"music", r.group == SoundGroup::Music},
                       {"heard", r.heard},
                       {"time", r.time},
                       {"frame", r.frame}});
    return out;
}

void AudioService::beginFrame() {
    if (Scene* s = runtime_->scene()) backend_->advance(s->unscaledDeltaTime());
}

void AudioService::addToDump(Json& out) const {
    out["sounds"] = toJson();
}

}  // namespace gh
