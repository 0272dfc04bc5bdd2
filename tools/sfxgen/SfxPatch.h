#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/sfxgen/Oscillator.h"

namespace gemhop::tools {

// One synthesiser voice of a sound effect. Times in seconds, pitches in Hz or semitones.
struct SfxLayer {
    Wave wave = Wave::Square;
    double volume = 0.5;
    double delay = 0;  // silence before this layer starts
    double attack = 0;
    double sustain = 0.1;
    double punch = 0;  // the sustain starts this much louder and eases back
    double decay = 0.2;
    double frequency = 440;
    double minFrequency = 0;  // the layer ends when a falling pitch passes this
    double slide = 0;         // semitones per second
    double slideAccel = 0;    // semitones per second, per second
    double vibratoDepth = 0;  // semitones
    double vibratoRate = 6;
    double duty = 0.5;
    double dutySweep = 0;  // per second
    double arpeggio = 0;   // semitones, jumped once after arpeggioDelay
    double arpeggioDelay = 0.1;
    double repeat = 0;    // restart pitch, duty and arpeggio every this many seconds
    double lowpass = 0;   // Hz, 0 = off
    double highpass = 0;  // Hz, 0 = off
    uint32_t seed = 1;
};

// A sound effect: layers mixed together.
struct SfxPatch {
    std::vector<SfxLayer> layers;
};

// The numeric parameters of a layer, declared once for the parser and the documentation.
struct SfxParameter {
    std::string_view name;
    double SfxLayer::*field;
    double min;
    double max;
};

inline constexpr SfxParameter kSfxParameters[] = {
    {"volume", &SfxLayer::volume, 0, 1},
    {"delay", &SfxLayer::delay, 0, 10},
    {"attack", &SfxLayer::attack, 0, 10},
    {"sustain", &SfxLayer::sustain, 0, 10},
    {"punch", &SfxLayer::punch, 0, 1},
    {"decay", &SfxLayer::decay, 0, 10},
    {"frequency", &SfxLayer::frequency, 10, 20000},
    {"minFrequency", &SfxLayer::minFrequency, 0, 20000},
    {"slide", &SfxLayer::slide, -1000, 1000},
    {"slideAccel", &SfxLayer::slideAccel, -10000, 10000},
    {"vibratoDepth", &SfxLayer::vibratoDepth, 0, 24},
    {"vibratoRate", &SfxLayer::vibratoRate, 0, 100},
    {"duty", &SfxLayer::duty, 0.01, 0.99},
    {"dutySweep", &SfxLayer::dutySweep, -10, 10},
    {"arpeggio", &SfxLayer::arpeggio, -48, 48},
    {"arpeggioDelay", &SfxLayer::arpeggioDelay, 0, 10},
    {"repeat", &SfxLayer::repeat, 0, 10},
    {"lowpass", &SfxLayer::lowpass, 0, 20000},
    {"highpass", &SfxLayer::highpass, 0, 20000},
};

}  // namespace gemhop::tools
