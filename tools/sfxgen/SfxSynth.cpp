/*
 * Renders a patch by adding its layers into one shared buffer, each from its own delay. For each
 * sample a layer works out pitch, envelope and oscillator output, then filters the sound before
 * scaling it. The oscillator and both filters carry their state from one sample to the next, so
 * samples must be computed in order.
 */
#include "tools/sfxgen/SfxSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gemhop::tools {

namespace {
constexpr double kFadeSeconds = 0.004;  // the ramp when a sound stops early, so it never clicks

// The share of the gap to its input that a one-pole filter closes per sample: a 3000 Hz cutoff at
// 44100 Hz gives about 0.35.
double onePole(double cutoff, double sampleRate) {
    return 1 - std::exp(-2 * std::numbers::pi * cutoff / sampleRate);
}
}  // namespace

std::vector<float> SfxSynth::render(const SfxPatch& patch, double sampleRate) {
    std::vector<float> out;
    for (const SfxLayer& layer : patch.layers)
        renderLayer(layer, sampleRate, 1.0, out,
                    static_cast<size_t>(std::lround(layer.delay * sampleRate)));
    return out;
}

void SfxSynth::renderLayer(const SfxLayer& l, double sampleRate, double gain,
                           std::vector<float>& out, size_t offset) {
    const double length = l.attack + l.sustain + l.decay;
    const size_t count = static_cast<size_t>(std::lround(length * sampleRate));
    if (out.size() < offset + count) out.resize(offset + count, 0.0f);
    Oscillator osc(l.wave, l.seed);
    // A factor of 1 makes the filter follow its input at once, which turns the low-pass off.
    const double lp = l.lowpass > 0 ? onePole(l.lowpass, sampleRate) : 1.0;
    const double hp = l.highpass > 0 ? onePole(l.highpass, sampleRate) : 0.0;
    double lowState = 0, highState = 0;
    double fade = 1;  // falls to 0 once the pitch has dropped below minFrequency
    const double fadeStep = 1 / (kFadeSeconds * sampleRate);
    double lastCycle = 0;
    for (size_t i = 0; i < count && fade > 0; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // Slide, arpeggio and duty sweep follow tr, which starts again every `repeat` seconds.
        // Envelope and vibrato follow t and run on.
        double tr = t;
        if (l.repeat > 0) {
            double cycle = std::floor(t / l.repeat);
            tr = t - cycle * l.repeat;
            if (cycle != lastCycle) osc.restart();
            lastCycle = cycle;
        }
        double semis = l.slide * tr + 0.5 * l.slideAccel * tr * tr;
        if (l.arpeggio != 0 && tr >= l.arpeggioDelay) semis += l.arpeggio;
        if (l.vibratoDepth > 0)
            semis += l.vibratoDepth * std::sin(2 * std::numbers::pi * l.vibratoRate * t);
        const double f = l.frequency * std::exp2(semis / 12);
        // The fade holds its value if vibrato or a repeat lifts the pitch again; it never rises.
        // At 44100 Hz it takes 177 samples.
        if (l.minFrequency > 0 && f < l.minFrequency) fade -= fadeStep;

        double env;
        if (t < l.attack) {
            env = t / l.attack;
        } else if (t < l.attack + l.sustain) {
            env = 1 + l.punch * (1 - (t - l.attack) / l.sustain);
        } else {
            double d = l.decay > 0 ? 1 - (t - l.attack - l.sustain) / l.decay : 0;
            env = std::max(0.0, d) * std::max(0.0, d);  // a squared fall sounds natural
        }

        // Half the sample rate is the highest frequency the samples can hold.
        double x = osc.next(std::min(f, sampleRate / 2), l.duty + l.dutySweep * tr, sampleRate);
        lowState += lp * (x - lowState);
        x = lowState;
        // This filter follows the low part of the sound; taking that away leaves the high part.
        if (l.highpass > 0) {
            highState += hp * (x - highState);
            x -= highState;
        }
        out[offset + i] += static_cast<float>(x * env * l.volume * gain * std::max(fade, 0.0));
    }
}

}  // namespace gemhop::tools
