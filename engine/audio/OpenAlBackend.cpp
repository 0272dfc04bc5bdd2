/*
 * Maps each voice id to one OpenAL source and feeds it in one of two ways. A decoded clip plays
 * from a single buffer cached on the clip; a streaming one plays from a queue that fill() starts
 * in play() and tops up on each advance(). OpenAL calls act on the current context, so the public
 * methods select this device's context first, and endStream() and fill() rely on their callers
 * having done so. Pausing stops the whole device where the extension exists; otherwise sources are
 * paused singly and remembered in heldByPause_ for resumeAll().
 */
#include "engine/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundDecoder.h"

namespace gh {

// Owns the device and its context. The backend and each AlBuffer share it, so it closes only when
// the last of them is gone.
class OpenAlBackend::Device {
  public:
    Device(ALCdevice* d, ALCcontext* c) : device(d), context(c) {
        // Without the extension both pointers stay null, and pauseAll(), resumeAll() and play()
        // fall back to handling sources one by one.
        if (alcIsExtensionPresent(d, "ALC_SOFT_pause_device")) {
            pause =
                reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(d, "alcDevicePauseSOFT"));
            resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(
                alcGetProcAddress(d, "alcDeviceResumeSOFT"));
        }
    }
    ~Device() {
        // A current context cannot be destroyed, so it is released first; the device goes last
        // because it cannot close while it still has a context.
        if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }
    // Several runtimes (tests) may each hold a device: every call selects its own context.
    void makeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    ALCdevice* device;
    ALCcontext* context;
    LPALCDEVICEPAUSESOFT pause = nullptr;
    LPALCDEVICERESUMESOFT resume = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;  // loopback devices only
};

namespace {

// A clip's samples on one device. Holds the device so the buffer can always be freed.
class AlBuffer : public AudioClip::DeviceBuffer {
  public:
    AlBuffer(std::shared_ptr<OpenAlBackend::Device> device, const AudioClip& clip)
        : device_(std::move(device)) {
        device_->makeCurrent();
        alGenBuffers(1, &id_);
        const ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        // The size is in bytes: 1000 stereo frames are 2000 samples, so 4000 bytes. OpenAL copies
        // the data during the call.
        alBufferData(id_, format, clip.samples().data(),
                     static_cast<ALsizei>(clip.samples().size() * sizeof(int16_t)),
                     clip.sampleRate());
    }
    ~AlBuffer() override {
        // The clip may let go of this buffer while another device's context is current, and the id
        // means something only in its own.
        device_->makeCurrent();
        alDeleteBuffers(1, &id_);
    }
    ALuint id() const { return id_; }
    // Lets play() tell whether a clip's cached buffer was made on its own device.
    const OpenAlBackend::Device* device() const { return device_.get(); }

  private:
    std::shared_ptr<OpenAlBackend::Device> device_;
    ALuint id_ = 0;
};

// Takes over `d`: on failure it is closed here, so callers must not close it again. On success the
// new context is left current.
std::unique_ptr<OpenAlBackend::Device> makeDevice(ALCdevice* d, const ALCint* attrs,
                                                  std::string* error) {
    ALCcontext* c = alcCreateContext(d, attrs);
    if (!c) {
        if (error) *error = "cannot create an OpenAL context";
        alcCloseDevice(d);
        return nullptr;
    }
    auto device = std::make_unique<OpenAlBackend::Device>(d, c);
    device->makeCurrent();
    alDistanceModel(AL_NONE);  // a 2D game: every sound at full volume wherever it is
    return device;
}

}  // namespace

// A clip played from its file: buffers queued on the voice's source, refilled as they are
// played. At the clip's end a looping one reads on from its start, so the seam is the same as
// that of one looping buffer.
struct OpenAlBackend::Stream {
    std::unique_ptr<SoundDecoder> decoder;
    ALenum format = AL_FORMAT_MONO16;
    int channels = 1;
    int sampleRate = 0;
    // The length of one queued piece, in frames; `chunk` holds this many times `channels` samples.
    int64_t chunkFrames = 0;
    bool loop = false;
    bool ended = false;           // everything to play is queued
    std::vector<ALuint> buffers;  // all of them, queued or not
    std::vector<ALuint> free;     // not queued
    std::vector<int16_t> chunk;
};

OpenAlBackend::OpenAlBackend(std::shared_ptr<Device> device) : device_(std::move(device)) {}

std::unique_ptr<OpenAlBackend> OpenAlBackend::open(std::string* error) {
    ALCdevice* d = alcOpenDevice(nullptr);
    if (!d) {
        if (error) *error = "no sound device could be opened";
        return nullptr;
    }
    auto device = makeDevice(d, nullptr, error);
    if (!device) return nullptr;
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(device)));
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::openLoopback(int sampleRate, std::string* error) {
    // Asked of a null device, since no device is open yet at this point.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        if (error) *error = "OpenAL has no loopback devices";
        return nullptr;
    }
    auto openLoop = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* d = openLoop ? openLoop(nullptr) : nullptr;
    if (!d || !renderSamples) {
        if (error) *error = "cannot open an OpenAL loopback device";
        // The device may have opened while the render function is missing; it has no owner yet, so
        // it is closed by hand.
        if (d) alcCloseDevice(d);
        return nullptr;
    }
    // Key and value pairs ended by 0. Stereo float is what gives render() its two floats a frame.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            sampleRate,
                            0};
    auto device = makeDevice(d, attrs, error);
    if (!device) return nullptr;
    device->renderSamples = renderSamples;
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(device)));
}

OpenAlBackend::~OpenAlBackend() {
    device_->makeCurrent();
    // Sources go before the stream buffers, because OpenAL refuses to delete a buffer that is
    // still attached to a source.
    for (auto& [id, src] : sources_) {
        alSourceStop(src);
        alSourcei(src, AL_BUFFER, 0);
        alDeleteSources(1, &src);
    }
    for (auto& [id, stream] : streams_)
        alDeleteBuffers(static_cast<ALsizei>(stream->buffers.size()), stream->buffers.data());
}

// Does nothing for a voice without a stream, so play(), stop() and destroyVoice() call it
// unconditionally. Erasing the entry also destroys the decoder.
void OpenAlBackend::endStream(VoiceId v, unsigned src) {
    auto it = streams_.find(v);
    if (it == streams_.end()) return;
    // A stopped source lets go of its whole queue; only then can the buffers go.
    alSourceStop(src);
    alSourcei(src, AL_BUFFER, 0);
    alDeleteBuffers(static_cast<ALsizei>(it->second->buffers.size()), it->second->buffers.data());
    streams_.erase(it);
}

// Each pass decodes one piece into a free buffer and queues it, until `most` are done, no buffer
// is free or the stream has ended.
void OpenAlBackend::fill(Stream& s, unsigned src, int most) {
    while (most-- > 0 && !s.ended && !s.free.empty()) {
        int64_t got = s.decoder->read(s.chunk.data(), s.chunkFrames);
        // Only one rewind per pass: a looping file that gives nothing even from its start falls
        // through to the end below instead of spinning here. A read error (-1) is not retried.
        if (got == 0 && s.loop && s.decoder->rewind())
            got = s.decoder->read(s.chunk.data(), s.chunkFrames);
        if (got <= 0) {
            // The end, or a file that cannot be read on: what is queued plays out.
            s.ended = true;
            break;
        }
        const ALuint b = s.free.back();
        s.free.pop_back();
        // Only what was read is uploaded, so the last piece may be short: 100 stereo frames are
        // 100 * 2 * 2 = 400 bytes.
        alBufferData(b, s.format, s.chunk.data(),
                     static_cast<ALsizei>(got * s.channels * sizeof(int16_t)), s.sampleRate);
        alSourceQueueBuffers(src, 1, &b);
    }
}

// 0 stands for an unknown voice, and the callers then do nothing.
unsigned OpenAlBackend::source(VoiceId v) const {
    auto it = sources_.find(v);
    return it == sources_.end() ? 0 : it->second;
}

VoiceId OpenAlBackend::createVoice() {
    device_->makeCurrent();
    // Clears any older error, so that the check below speaks only of alGenSources().
    alGetError();
    ALuint src = 0;
    alGenSources(1, &src);
    if (alGetError() != AL_NO_ERROR) return 0;
    // Placed at the listener itself, the source stays centred wherever the listener is.
    alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(src, AL_POSITION, 0, 0, 0);
    VoiceId id = next_++;
    // 0 is what a failed createVoice() returns, so the counter skips it when it wraps round.
    if (next_ == 0) next_ = 1;
    sources_[id] = src;
    return id;
}

void OpenAlBackend::destroyVoice(VoiceId v) {
    ALuint src = source(v);
    if (!src) return;
    device_->makeCurrent();
    endStream(v, src);
    // endStream() did nothing if the voice was playing a single buffer; this covers that case.
    alSourceStop(src);
    alSourcei(src, AL_BUFFER, 0);
    alDeleteSources(1, &src);
    sources_.erase(v);
    // OpenAL may hand the same source name out again, and a stale entry would make resumeAll()
    // start the wrong sound.
    std::erase(heldByPause_, src);
}

void OpenAlBackend::play(VoiceId v, const AudioClip& clip, const VoiceSettings& s) {
    ALuint src = source(v);
    if (!src) return;
    device_->makeCurrent();
    // Whatever the voice played before is dropped first, even if the new clip turns out to be
    // empty. The source must be stopped before its buffer can be changed.
    endStream(v, src);
    alSourceStop(src);
    alSourcei(src, AL_BUFFER, 0);
    std::erase(heldByPause_, src);
    if (clip.frames() == 0) return;
    if (clip.streams()) {
        auto stream = std::make_unique<Stream>();
        stream->decoder = clip.openStream();
        if (!stream->decoder) return;  // silence; the clip names the problem
        stream->channels = clip.channels();
        stream->format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        stream->sampleRate = clip.sampleRate();
        // At 44100 Hz this is 0.25 * 44100 = 11025 frames, so 22050 samples in stereo. The floor
        // of 1 keeps a very low rate from asking for empty reads, which fill() would take for the
        // end.
        stream->chunkFrames =
            std::max<int64_t>(1, static_cast<int64_t>(kStreamBufferSeconds * clip.sampleRate()));
        stream->chunk.resize(static_cast<size_t>(stream->chunkFrames) * stream->channels);
        stream->loop = s.loop;
        stream->buffers.resize(kStreamBuffers);
        alGenBuffers(kStreamBuffers, stream->buffers.data());
        // Nothing is queued yet, so every buffer starts out free.
        stream->free = stream->buffers;
        // Enough to start on; advance() queues the rest over the next frames.
        fill(*stream, src, 3);
        streams_[v] = std::move(stream);
        alSourcei(src, AL_LOOPING, AL_FALSE);  // the stream loops itself
    } else {
        auto* buffer = dynamic_cast<const AlBuffer*>(clip.deviceBuffer());
        // The cast gives null when the clip has no buffer or one of another kind. A buffer from
        // another device cannot be used on this one, so a new one is made here.
        if (!buffer || buffer->device() != device_.get()) {
            clip.setDeviceBuffer(std::make_unique<AlBuffer>(device_, clip));
            buffer = static_cast<const AlBuffer*>(clip.deviceBuffer());
        }
        alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer->id()));
        alSourcei(src, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    }
    alSourcef(src, AL_GAIN, s.volume);
    alSourcef(src, AL_PITCH, s.pitch);
    alSourcePlay(src);
    // Started while paused: the source is played and paused at once, as only a playing source can
    // be paused, and noted so that resumeAll() sets it going.
    if (paused_ && !device_->pause) {
        alSourcePause(src);
        heldByPause_.push_back(src);
    }
}

void OpenAlBackend::stop(VoiceId v) {
    ALuint src = source(v);
    if (!src) return;
    device_->makeCurrent();
    endStream(v, src);
    alSourceStop(src);
    // Otherwise resumeAll() would start the stopped voice again.
    std::erase(heldByPause_, src);
}

bool OpenAlBackend::isPlaying(VoiceId v) const {
    ALuint src = source(v);
    if (!src) return false;
    device_->makeCurrent();
    // A stream that ran dry before its end (the game stalled) goes on at the next advance().
    auto stream = streams_.find(v);
    if (stream != streams_.end() && !stream->second->ended) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(src, AL_SOURCE_STATE, &state);
    // A sound held by pauseAll() still counts as playing, so a pause does not look like the end of
    // a sound.
    return state == AL_PLAYING || (state == AL_PAUSED && paused_);
}

void OpenAlBackend::setVolume(VoiceId v, float volume) {
    if (ALuint src = source(v)) {
        device_->makeCurrent();
        alSourcef(src, AL_GAIN, volume);
    }
}

void OpenAlBackend::setPitch(VoiceId v, float pitch) {
    if (ALuint src = source(v)) {
        device_->makeCurrent();
        alSourcef(src, AL_PITCH, pitch);
    }
}

void OpenAlBackend::setLoop(VoiceId v, bool loop) {
    ALuint src = source(v);
    if (!src) return;
    device_->makeCurrent();
    auto it = streams_.find(v);
    if (it == streams_.end()) {
        // A single buffer is looped by OpenAL itself.
        alSourcei(src, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        return;
    }
    Stream& s = *it->second;
    // fill() looks at this when the decoder reaches the end, so turning it off lets the current
    // pass play out.
    s.loop = loop;
    // Its end already queued and still sounding: the start follows it after all.
    ALint state = AL_STOPPED;
    alGetSourcei(src, AL_SOURCE_STATE, &state);
    // A stream that has already fallen silent is not revived, and if the rewind fails it simply
    // ends.
    if (loop && s.ended && (state == AL_PLAYING || state == AL_PAUSED) && s.decoder->rewind())
        s.ended = false;
}

void OpenAlBackend::advance(double /*seconds*/) {
    if (streams_.empty()) return;
    device_->makeCurrent();
    for (auto& [v, stream] : streams_) {
        const ALuint src = source(v);
        Stream& s = *stream;
        ALint done = 0;
        alGetSourcei(src, AL_BUFFERS_PROCESSED, &done);
        // Played buffers must leave the queue before any restart below: playing a stopped source
        // begins at the head of its queue, so they would be heard again.
        for (; done > 0; --done) {
            ALuint b = 0;
            alSourceUnqueueBuffers(src, 1, &b);
            s.free.push_back(b);
        }
        // A few pieces a frame at most: the decoding is spread over frames.
        fill(s, src, 2);
        ALint state = AL_STOPPED, queued = 0;
        alGetSourcei(src, AL_SOURCE_STATE, &state);
        alGetSourcei(src, AL_BUFFERS_QUEUED, &queued);
        // Stopped with something queued means it ran dry and has just been refilled. A stream that
        // has finished has 0 queued and stays silent.
        if (state == AL_STOPPED && queued > 0 && !paused_) alSourcePlay(src);
    }
}

void OpenAlBackend::pauseAll() {
    if (paused_) return;
    paused_ = true;
    device_->makeCurrent();
    if (device_->pause) {
        device_->pause(device_->device);
        return;
    }
    for (auto& [id, src] : sources_) {
        ALint state = AL_STOPPED;
        alGetSourcei(src, AL_SOURCE_STATE, &state);
        // Only sources that were sounding are noted, so resumeAll() does not replay finished ones.
        if (state != AL_PLAYING) continue;
        alSourcePause(src);
        heldByPause_.push_back(src);
    }
}

void OpenAlBackend::resumeAll() {
    if (!paused_) return;
    paused_ = false;
    device_->makeCurrent();
    if (device_->resume) {
        device_->resume(device_->device);
        return;
    }
    for (ALuint src : heldByPause_) alSourcePlay(src);
    heldByPause_.clear();
}

void OpenAlBackend::render(float* out, int frames) {
    // On an ordinary device this returns with `out` untouched.
    if (!device_->renderSamples) return;
    device_->makeCurrent();
    device_->renderSamples(device_->device, out, frames);
}

}  // namespace gh
