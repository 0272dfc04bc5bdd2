/*
 * Mixes a score's voices into one buffer of mono samples. Each voice is first rendered into a
 * buffer of its own: melodic notes come from an oscillator and an envelope, drum hits from samples
 * that the sound-effect synthesiser renders once per call. What rings past the last bar is then
 * folded into the start for a loop, or kept for a jingle, and the echo runs over the voice after
 * that. The score's volume is applied to the sum of the voices, and a jingle is finally trimmed
 * and faded out.
 */
#include "tools/sfxgen/ScoreRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "tools/sfxgen/SfxSynth.h"

namespace gemhop::tools {

namespace {

// An amplitude of 1e-4 is 80 dB below full scale. It decides both how many echo repeats are
// computed and where a jingle's tail is cut.
constexpr double kSilence = 1e-4;
constexpr double kMaxEchoTail = 10;  // seconds a jingle's echo may ring on

// The drum kit, built from the sound-effect synthesiser.
SfxPatch drum(char name) {
    SfxPatch p;
    SfxLayer l;
    switch (name) {
        case 'k':  // a sine that drops fast, with a short click on top
            l.wave = Wave::Sine;
            l.frequency = 160;
            // After 0.1 s the pitch has moved -180 * 0.1 + 300 * 0.01 = -15 semitones, to about 67
            // Hz. The fall would turn round at 180 / 600 = 0.3 s, just after this 0.25 s layer
            // ends, so a longer decay would add a rising tail.
            l.slide = -180;
            l.slideAccel = 600;
            l.attack = 0;
            l.sustain = 0.03;
            l.decay = 0.22;
            l.volume = 1;
            p.layers.push_back(l);
            // Back to the defaults, or the click would inherit the sine's slide.
            l = SfxLayer{};
            l.wave = Wave::Noise;
            l.frequency = 2000;
            l.sustain = 0;
            l.decay = 0.012;
            l.volume = 0.35;
            l.lowpass = 3000;
            p.layers.push_back(l);
            break;
        case 's':  // noise over a short tone
            l.wave = Wave::Noise;
            l.frequency = 1800;
            l.sustain = 0.01;
            l.decay = 0.16;
            l.volume = 0.6;
            l.highpass = 900;
            // The kit's noise layers all have different seeds; the kick's click keeps the default
            // of 1.
            l.seed = 7;
            p.layers.push_back(l);
            l = SfxLayer{};
            l.wave = Wave::Triangle;
            l.frequency = 200;
            l.slide = -30;
            l.sustain = 0.01;
            l.decay = 0.08;
            l.volume = 0.6;
            p.layers.push_back(l);
            break;
        case 'h':
            l.wave = Wave::Noise;
            l.frequency = 3000;
            l.sustain = 0.004;
            l.decay = 0.04;
            l.volume = 0.35;
            l.highpass = 6500;
            l.seed = 3;
            p.layers.push_back(l);
            break;
        case 't':  // a tom: a lower, longer drop than the kick, with a soft skin noise
            l.wave = Wave::Sine;
            l.frequency = 140;
            l.slide = -40;
            l.sustain = 0.04;
            l.decay = 0.32;
            l.volume = 0.9;
            p.layers.push_back(l);
            l = SfxLayer{};
            l.wave = Wave::Noise;
            l.frequency = 900;
            l.sustain = 0;
            l.decay = 0.05;
            l.volume = 0.2;
            l.lowpass = 2500;
            l.seed = 11;
            p.layers.push_back(l);
            break;
        case 'c':  // a crash: bright noise ringing for a second
            l.wave = Wave::Noise;
            l.frequency = 4000;
            l.sustain = 0.03;
            l.decay = 1.1;
            l.punch = 0.3;
            l.volume = 0.28;
            l.highpass = 3500;
            l.seed = 13;
            p.layers.push_back(l);
            break;
        default:  // 'o', the open hat
            l.wave = Wave::Noise;
            l.frequency = 3000;
            l.sustain = 0.02;
            l.decay = 0.3;
            l.volume = 0.3;
            l.highpass = 6000;
            l.seed = 5;
            p.layers.push_back(l);
            break;
    }
    return p;
}

// Level at t seconds into a note held for `held` seconds. The release falls from the level reached
// at `held`, not from the sustain level, so a note let go during its attack doesn't jump: with
// attack 0.1 and held 0.05 it falls from 0.5. The fall is squared, so halfway through the release
// a quarter of that level is left. Stages of zero length are skipped before they could divide by
// zero.
double noteEnvelope(const ScoreVoice& v, double t, double held) {
    auto adsr = [&](double u) {
        if (u < v.attack) return u / v.attack;
        u -= v.attack;
        if (u < v.decay) return 1 - (1 - v.sustain) * (u / v.decay);
        return v.sustain;
    };
    if (t < held) return adsr(t);
    double r = v.release > 0 ? std::max(0.0, 1 - (t - held) / v.release) : 0.0;
    return adsr(held) * r * r;
}

void addNote(const ScoreVoice& v, const ScoreNote& note, double samplesPerTick, double sampleRate,
             uint32_t seed, std::vector<float>& out) {
    // Positions are rounded from the start of the score, so rounding errors don't add up from note
    // to note.
    const size_t start = static_cast<size_t>(std::llround(note.start * samplesPerTick));
    const double held = note.length * samplesPerTick * v.gate / sampleRate;
    const size_t count = static_cast<size_t>((held + v.release) * sampleRate) + 1;
    if (out.size() < start + count) out.resize(start + count, 0.0f);
    // The square root keeps a chord about as loud as a single note: four pitches get half the
    // volume each.
    const double gain = v.volume / std::sqrt(static_cast<double>(note.pitches.size()));
    for (int pitch : note.pitches) {
        Oscillator osc(v.wave, seed);
        // Pitches count semitones with 69 at 440 Hz, so 60 gives 440 * 2^(-9/12), about 261.6 Hz.
        // Detune counts hundredths of a semitone.
        const double base = pitch + 12 * v.octave + v.detune / 100;
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            double semis = base;
            // The vibrato grows over 0.15 s and its sine starts at phase 0 after the delay, so the
            // pitch doesn't jump.
            if (v.vibrato > 0 && t > v.vibratoDelay) {
                double ramp = std::min(1.0, (t - v.vibratoDelay) / 0.15);
                semis += v.vibrato * ramp *
                         std::sin(2 * std::numbers::pi * v.vibratoRate * (t - v.vibratoDelay));
            }
            const double f = 440 * std::exp2((semis - 69) / 12);
            out[start + i] += static_cast<float>(osc.next(f, v.duty, sampleRate) *
                                                 noteEnvelope(v, t, held) * gain);
        }
    }
}

// Echo with feedback; in a loop the repeats run on round the end into the start.
void addEcho(std::vector<float>& buf, size_t delay, double feedback, size_t loopLength) {
    if (delay == 0 || feedback <= 0) return;
    if (loopLength == 0) {
        // Going forwards in place, each sample reads one that already holds its own echoes, which
        // makes the feedback. The buffer doesn't grow here, so the caller must add room for the
        // tail first.
        for (size_t i = delay; i < buf.size(); ++i)
            buf[i] += static_cast<float>(feedback * buf[i - delay]);
        return;
    }
    const std::vector<float> dry = buf;
    // Repeat n is feedback^n as loud, so ln(1e-4) / ln(feedback) repeats reach silence, about 13.3
    // at 0.5. This needs a feedback below 1. Each round carries the echoes once through the loop
    // and hands those at its end to the next round's start.
    const double repeats = std::log(kSilence) / std::log(feedback);
    const size_t rounds = static_cast<size_t>(repeats * delay / loopLength) + 2;
    // Adding `back` and wrapping steps `delay` samples back round the loop without going below
    // zero in a size_t.
    const size_t back = loopLength - delay % loopLength;
    for (size_t r = 0; r < rounds; ++r)
        for (size_t i = 0; i < loopLength; ++i)
            buf[i] = static_cast<float>(dry[i] + feedback * buf[(i + back) % loopLength]);
}

}  // namespace

std::vector<float> ScoreRenderer::render(const Score& score, double sampleRate) {
    const double samplesPerTick = 60.0 * sampleRate / (score.tempo * kTicksPerBeat);
    const size_t length = static_cast<size_t>(std::llround(score.length * samplesPerTick));
    std::map<char, std::vector<float>> kit;

    std::vector<float> mix(length, 0.0f);
    for (size_t v = 0; v < score.voices.size(); ++v) {
        const ScoreVoice& voice = score.voices[v];
        std::vector<float> buf(length, 0.0f);
        uint32_t seed = 1;
        for (const ScoreNote& note : score.notes[v]) {
            if (!voice.drums) {
                addNote(voice, note, samplesPerTick, sampleRate, seed++, buf);
                continue;
            }
            const size_t start = static_cast<size_t>(std::llround(note.start * samplesPerTick));
            // A drum voice keeps the drums' letters as its pitches. A hit rings for its full
            // length, whatever the note's length.
            for (int d : note.pitches) {
                auto it = kit.find(static_cast<char>(d));
                if (it == kit.end())
                    it = kit.emplace(static_cast<char>(d),
                                     SfxSynth::render(drum(static_cast<char>(d)), sampleRate))
                             .first;
                const std::vector<float>& hit = it->second;
                if (buf.size() < start + hit.size()) buf.resize(start + hit.size(), 0.0f);
                for (size_t i = 0; i < hit.size(); ++i)
                    buf[start + i] += static_cast<float>(hit[i] * voice.volume);
            }
        }
        const size_t echoDelay =
            static_cast<size_t>(std::llround(voice.echoBeats * kTicksPerBeat * samplesPerTick));
        if (score.loop) {
            // Folded before the echo, so that the wrapped tails are echoed too. The modulo also
            // copes with a tail longer than the loop.
            for (size_t i = length; i < buf.size(); ++i) buf[i % length] += buf[i];
            buf.resize(length);
            addEcho(buf, echoDelay, voice.echo, length);
        } else {
            if (voice.echo > 0) {
                // Room for the echo to die away: at echo 0.5 and a delay of 0.25 s, 13.3 repeats
                // need about 3.3 s.
                double repeats = std::log(kSilence) / std::log(voice.echo);
                double tail =
                    std::min(repeats * static_cast<double>(echoDelay), kMaxEchoTail * sampleRate);
                buf.resize(buf.size() + static_cast<size_t>(tail), 0.0f);
            }
            addEcho(buf, echoDelay, voice.echo, 0);
        }
        if (mix.size() < buf.size()) mix.resize(buf.size(), 0.0f);
        for (size_t i = 0; i < buf.size(); ++i) mix[i] += buf[i];
    }
    for (float& s : mix) s = static_cast<float>(s * score.volume);
    if (!score.loop) {
        // End once the last note has died away, but never before the last bar ends.
        size_t end = mix.size();
        while (end > length && std::abs(mix[end - 1]) < kSilence) --end;
        mix.resize(end);
        // The last 10 ms, 441 samples at 44100 Hz, fall in a straight line to exactly 0 at the
        // final sample.
        const size_t fade = std::min(mix.size(), static_cast<size_t>(0.01 * sampleRate));
        for (size_t i = 0; i < fade; ++i)
            mix[mix.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return mix;
}

}  // namespace gemhop::tools
