#pragma once

#include <cstdint>
#include <random>

namespace gemhop::tools {

enum class Wave { Square, Saw, Triangle, Sine, Noise };

// One voice's waveform. Square and saw are band-limited (polyBLEP) so high notes stay clean;
// noise holds a fresh random value 32 times a period, so its "pitch" colours it like sfxr's.
// The noise generator is seeded, so every render of a source is the same.
class Oscillator {
  public:
    explicit Oscillator(Wave wave, uint32_t seed = 1);

    // The next sample, in -1..1, at `frequency` Hz; `duty` is the high part of a square's period.
    double next(double frequency, double duty, double sampleRate);
    // Restart the period (used by a sound's repeat).
    void restart() { _phase = 0; }

  private:
    Wave _wave;
    double _phase = 0;
    int _noiseStep = -1;
    double _noiseValue = 0;
    std::mt19937 _random;
};

}  // namespace gemhop::tools
