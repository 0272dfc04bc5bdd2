#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sfxgen/Oscillator.h"

namespace gemhop::tools {

// Music time is counted in ticks, exact for dotted and triplet notes down to 1/32.
inline constexpr int64_t kTicksPerBeat = 384;  // a beat is a quarter note

// An instrument line of a score. Times in seconds, levels 0..1.
struct ScoreVoice {
    std::string name;
    int line = 0;
    bool drums = false;  // notes are drum hits (k s h o) instead of pitches
    Wave wave = Wave::Square;
    double volume = 0.3;
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.7;  // level held after the decay
    double release = 0.08;
    double gate = 0.9;  // part of a note's length it is held before its release
    double duty = 0.5;
    double vibrato = 0;  // semitones
    double vibratoRate = 5.5;
    double vibratoDelay = 0.15;
    double octave = 0;
    double detune = 0;  // cents
    double echo = 0;    // feedback of the echo, 0 = none
    double echoBeats = 0.75;
};

struct ScoreParameter {
    std::string_view name;
    double ScoreVoice::*field;
    double min;
    double max;
};

inline constexpr ScoreParameter kScoreParameters[] = {
    {"volume", &ScoreVoice::volume, 0, 1},
    {"attack", &ScoreVoice::attack, 0, 5},
    {"decay", &ScoreVoice::decay, 0, 5},
    {"sustain", &ScoreVoice::sustain, 0, 1},
    {"release", &ScoreVoice::release, 0, 5},
    {"gate", &ScoreVoice::gate, 0.05, 1},
    {"duty", &ScoreVoice::duty, 0.01, 0.99},
    {"vibrato", &ScoreVoice::vibrato, 0, 12},
    {"vibratoRate", &ScoreVoice::vibratoRate, 0, 30},
    {"vibratoDelay", &ScoreVoice::vibratoDelay, 0, 5},
    {"octave", &ScoreVoice::octave, -4, 4},
    {"detune", &ScoreVoice::detune, -100, 100},
    {"echo", &ScoreVoice::echo, 0, 0.9},
    {"echoBeats", &ScoreVoice::echoBeats, 0.0625, 8},
};

struct ScoreNote {
    int64_t start = 0;         // ticks
    int64_t length = 0;        // ticks
    std::vector<int> pitches;  // MIDI note numbers (60 = C4), or drum letters for a drum voice
    int line = 0;
};

struct Score {
    double tempo = 120;  // beats per minute
    int meter = 4;       // beats per bar
    bool loop = true;    // the end wraps into the start
    double volume = 1;
    int sampleRate = 44100;  // of the rendered file; music at 22050 takes half the room
    bool ogg = false;        // Ogg Vorbis instead of WAV: a tenth of the room, decoded on play
    int formatLine = 0;
    std::vector<ScoreVoice> voices;
    std::vector<std::vector<ScoreNote>> notes;  // per voice
    std::vector<int64_t> lengths;               // ticks each voice lasts
    int64_t length = 0;                         // ticks of the whole piece (whole bars)
};

}  // namespace gemhop::tools
