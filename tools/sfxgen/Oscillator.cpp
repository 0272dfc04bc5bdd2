/*
 * Produces a waveform sample by sample from a phase that runs from 0 to 1 over each period. Each
 * call reads the value at the current phase, then moves the phase on by frequency / sampleRate, so
 * the pitch can change between calls without a jump in phase.
 */
#include "tools/sfxgen/Oscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gemhop::tools {

namespace {
// Smooths the jump of a hard edge over one sample on each side.
double polyBlep(double t, double dt) {
    // At t = 0 this is -1, so a square's rising edge starts at 1 - 1 = 0, midway.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}
}  // namespace

Oscillator::Oscillator(Wave wave, uint32_t seed) : _wave(wave), _random(seed) {}

double Oscillator::next(double frequency, double duty, double sampleRate) {
    // At most half a period a sample, so one subtraction is enough to wrap the phase below.
    const double dt = std::clamp(frequency / sampleRate, 0.0, 0.5);
    double v = 0;
    switch (_wave) {
        case Wave::Square: {
            duty = std::clamp(duty, 0.01, 0.99);
            v = _phase < duty ? 1.0 : -1.0;
            v += polyBlep(_phase, dt);
            v -= polyBlep(std::fmod(_phase + 1 - duty, 1.0), dt);
            break;
        }
        case Wave::Saw:
            v = 2 * _phase - 1 - polyBlep(_phase, dt);
            break;
        case Wave::Triangle:
            v = 1 - 4 * std::abs(_phase - 0.5);
            break;
        case Wave::Sine:
            v = std::sin(2 * std::numbers::pi * _phase);
            break;
        case Wave::Noise: {
            int step = static_cast<int>(_phase * 32);
            if (step != _noiseStep) {
                _noiseStep = step;
                // mt19937's output is fixed by the standard; the distributions are not.
                _noiseValue = static_cast<double>(_random()) / 2147483647.5 - 1.0;
            }
            v = _noiseValue;
            break;
        }
    }
    _phase += dt;
    if (_phase >= 1) {
        _phase -= 1;
        // Forces a new noise value in the next period.
        _noiseStep = -1;
    }
    return v;
}

}  // namespace gemhop::tools
