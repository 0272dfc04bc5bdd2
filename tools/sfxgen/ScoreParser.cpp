/*
 * Reads a score in one pass, line by line, into voices and their timed notes, then checks the
 * lengths that are known only at the end. A voice has the same index in _score.voices,
 * _score.notes and _cursors. Its cursor keeps the position, the default length and the open
 * repeats, so a part can go on over many lines, mixed with those of other voices. Settings must
 * come before the first notes, and a voice before its own. The first error ends the parse by
 * throwing.
 */
#include "tools/sfxgen/ScoreParser.h"

#include <cctype>
#include <set>
#include <sstream>
#include <string>

#include "tools/common/TextSource.h"
#include "tools/sfxgen/SfxParser.h"

namespace gemhop::tools {

namespace {

// For messages: 576 ticks read as "1.5".
std::string beats(int64_t ticks) {
    std::ostringstream s;
    s << static_cast<double>(ticks) / kTicksPerBeat;
    return s.str();
}

// Longer than any piece of game music; stops a typo in a repeat count from filling memory.
constexpr int64_t kMaxTicks = 3600 * kTicksPerBeat;
// The beats' cap alone still lets a slow tempo ask for hours of samples.
constexpr double kMaxSeconds = 600;

// Leaves out ':' and '#', which would clash with note lines and comments. The cast is needed
// because isalnum is undefined for negative chars.
bool validName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

}  // namespace

ScoreParser::ScoreParser(const TextSource& source) : _source(source) {}

// Gives nothing for a word that is not a length, which is how voiceLine tells lengths from notes:
// "C4" has no leading digits, so toInt gets an empty word.
std::optional<int64_t> ScoreParser::duration(std::string_view word) {
    size_t digits = 0;
    while (digits < word.size() && std::isdigit(static_cast<unsigned char>(word[digits]))) ++digits;
    auto value = TextSource::toInt(word.substr(0, digits));
    if (!value) return {};
    int d = *value;
    if (d != 1 && d != 2 && d != 4 && d != 8 && d != 16 && d != 32) return {};
    // With 384 ticks to a beat, "4" is 384, "4." is 384 + 192 = 576, "4.." is 672 and "8t" is 192
    // * 2 / 3 = 128. Each division comes out whole for the lengths allowed here, down to "32..t"
    // at 56.
    const int64_t base = 4 * kTicksPerBeat / d;
    int64_t ticks = base;
    size_t i = digits;
    if (i < word.size() && word[i] == '.') ticks += base / 2, ++i;
    if (i < word.size() && word[i] == '.') ticks += base / 4, ++i;
    if (i < word.size() && word[i] == 't') ticks = ticks * 2 / 3, ++i;
    // Anything left over, as in "4x", makes the whole word no length.
    if (i != word.size()) return {};
    return ticks;
}

Score ScoreParser::parse() {
    std::set<std::string_view> header;
    for (int n = 1; n <= _source.lineCount(); ++n) {
        auto w = TextSource::wordsBeforeComment(_source.line(n));
        if (w.empty()) continue;
        std::string_view k = w[0];
        // A lone ':' is not taken as a voice and ends as an unknown line.
        if (k.size() > 1 && k.back() == ':') {
            std::string_view name = k.substr(0, k.size() - 1);
            size_t v = 0;
            while (v < _score.voices.size() && _score.voices[v].name != name) ++v;
            if (v == _score.voices.size())
                _source.fail(n, "no voice named '" + std::string(name) +
                                    "' (declare it first: 'voice " + std::string(name) +
                                    " square volume=0.3')");
            voiceLine(n, v, w);
            continue;
        }
        if (k == "voice") {
            defineVoice(n, w);
            continue;
        }
        if (k != "tempo" && k != "meter" && k != "loop" && k != "volume" && k != "rate" &&
            k != "format")
            _source.fail(n, "unknown line '" + std::string(k) +
                                "' (tempo, meter, loop, volume, rate, format, voice, or "
                                "'<voice>:' and notes)");
        if (w.size() != 2) _source.fail(n, TextSource::quote(k) + " takes one value");
        if (!header.insert(k).second) _source.fail(n, TextSource::quote(k) + " is given twice");
        // Bar lines are checked against the meter as notes are read, so a later change would make
        // earlier checks wrong. Voices may still be declared after notes.
        if (_started) _source.fail(n, TextSource::quote(k) + " must come before the notes");
        if (k == "tempo") {
            _score.tempo = _source.number(n, w[1], "tempo", 20, 400);
        } else if (k == "meter") {
            _score.meter = _source.integer(n, w[1], "meter (beats per bar)", 1, 16);
        } else if (k == "volume") {
            _score.volume = _source.number(n, w[1], "volume", 0, 2);
        } else if (k == "format") {
            if (w[1] != "wav" && w[1] != "ogg")
                _source.fail(n, "'format' is 'wav' or 'ogg', not '" + std::string(w[1]) + "'");
            _score.ogg = w[1] == "ogg";
            _score.formatLine = n;
        } else if (k == "rate") {
            _score.sampleRate = _source.integer(n, w[1], "rate (samples a second)", 8000, 48000);
        } else {
            if (w[1] != "on" && w[1] != "off")
                _source.fail(n, "'loop' is 'on' or 'off', not '" + std::string(w[1]) + "'");
            _score.loop = w[1] == "on";
        }
    }

    const int64_t bar = _score.meter * kTicksPerBeat;
    int64_t longest = 0;
    size_t longestVoice = 0;
    for (size_t v = 0; v < _cursors.size(); ++v) {
        const Cursor& c = _cursors[v];
        // Repeats may span lines, so only here is it certain that one stays open; the innermost is
        // reported.
        if (!c.repeats.empty())
            _source.fail(c.repeats.back().second, "'[' is never closed with ']'");
        _score.lengths.push_back(c.position);
        // Among voices of equal length the first is kept for the messages.
        if (c.position > longest) longest = c.position, longestVoice = v;
    }
    if (longest == 0) _source.fail(0, "has no notes");
    if (_score.loop) {
        // With 4 beats a bar is 1536 ticks; a voice of 2304 leaves 768, reported as 2 beats into
        // bar 2.
        if (longest % bar != 0)
            _source.fail(_cursors[longestVoice].lastLine,
                         "a loop must last whole bars: '" + _score.voices[longestVoice].name +
                             "' ends " + beats(longest % bar) + " beats into bar " +
                             std::to_string(longest / bar + 1));
        for (size_t v = 0; v < _cursors.size(); ++v) {
            // A voice without notes or rests has position 0 and is let through.
            if (_cursors[v].position != longest && _cursors[v].position > 0)
                _source.fail(_cursors[v].lastLine,
                             "in a loop every voice lasts as long: '" + _score.voices[v].name +
                                 "' lasts " + beats(_cursors[v].position) + " beats, '" +
                                 _score.voices[longestVoice].name + "' " + beats(longest));
        }
    }
    // Rounds up to whole bars: 2000 ticks in bars of 1536 become 3072. A loop is whole already and
    // stays as it is.
    _score.length = (longest + bar - 1) / bar * bar;
    // 1536 ticks are 4 beats, which at tempo 120 last 2 seconds.
    const double seconds = static_cast<double>(_score.length) / kTicksPerBeat * 60 / _score.tempo;
    if (seconds > kMaxSeconds) {
        std::ostringstream says;
        says << "lasts " << seconds << " seconds at tempo " << _score.tempo << "; at most "
             << kMaxSeconds;
        _source.fail(_cursors[longestVoice].lastLine, says.str());
    }
    // Moves the score out of the parser, so parse is good for one call.
    return std::move(_score);
}

void ScoreParser::defineVoice(int line, const std::vector<std::string_view>& w) {
    if (w.size() < 3)
        _source.fail(line, "'voice' reads 'voice <name> <instrument> [parameter=value]...'");
    // Parameters that are not given keep the defaults set in ScoreVoice.
    ScoreVoice voice;
    voice.name = std::string(w[1]);
    voice.line = line;
    if (!validName(voice.name))
        _source.fail(line,
                     "voice name '" + voice.name + "' may only use letters, digits, '_', '-'");
    for (const ScoreVoice& other : _score.voices)
        if (other.name == voice.name)
            _source.fail(line, "voice '" + voice.name + "' is already declared at line " +
                                   std::to_string(other.line));
    if (w[2] == "drums")
        voice.drums = true;
    else
        voice.wave = SfxParser::wave(_source, line, w[2]);
    std::set<std::string_view> given;
    for (size_t i = 3; i < w.size(); ++i) {
        auto eq = w[i].find('=');
        if (eq == std::string_view::npos)
            _source.fail(line, "voice parameter '" + std::string(w[i]) + "' is not name=value");
        std::string_view key = w[i].substr(0, eq);
        if (!given.insert(key).second)
            _source.fail(line, TextSource::quote(key) + " is given twice");
        bool found = false;
        for (const ScoreParameter& p : kScoreParameters) {
            if (p.name == key) {
                // The table row supplies the field and its range, so a new numeric parameter needs
                // only a ScoreVoice member and a row.
                voice.*p.field = _source.number(line, w[i].substr(eq + 1), p.name, p.min, p.max);
                found = true;
            }
        }
        if (!found) {
            std::string known;
            for (const ScoreParameter& p : kScoreParameters)
                known += (known.empty() ? "" : ", ") + std::string(p.name);
            _source.fail(
                line, "unknown voice parameter '" + std::string(key) + "' (known: " + known + ")");
        }
    }
    // The three lists grow together, which keeps a voice's index the same in each.
    _score.voices.push_back(voice);
    _score.notes.emplace_back();
    _cursors.emplace_back();
}

// A note waits in pending until the next word shows whether it has its own length. With "C4 8 D4
// E4 4", C4 takes 192 ticks, D4 the same by default, and E4 384, so they start at 0, 192 and 384.
void ScoreParser::voiceLine(int line, size_t v, const std::vector<std::string_view>& w) {
    _started = true;
    // These references hold for the whole call, since no voice is added during it.
    const ScoreVoice& voice = _score.voices[v];
    std::vector<ScoreNote>& notes = _score.notes[v];
    Cursor& c = _cursors[v];
    c.lastLine = line;
    const int64_t bar = _score.meter * kTicksPerBeat;

    std::optional<std::vector<int>> pending;  // a note (or rest) waiting for its length
    auto commit = [&](int64_t length) {
        if (!pending) return;
        if (c.position > kMaxTicks - length)
            _source.fail(
                line, "'" + voice.name + "' would last more than " + beats(kMaxTicks) + " beats");
        // An empty list is a rest: it moves the position but stores no note.
        if (!pending->empty()) notes.push_back({c.position, length, *pending, line});
        c.position += length;
        pending.reset();
    };

    for (size_t i = 1; i < w.size(); ++i) {
        std::string_view t = w[i];
        if (auto d = duration(t)) {
            if (!pending)
                _source.fail(line, "length '" + std::string(t) + "' does not follow a note");
            // Stays the default for this voice on later lines too, until another length is given.
            c.defaultLength = *d;
            commit(*d);
            continue;
        }
        // Any other word ends the wait, so a bar line or bracket sees the position after the last
        // note.
        commit(c.defaultLength);
        if (t == "|") {
            if (c.position % bar != 0)
                _source.fail(line, "bar line: '" + voice.name + "' is " + beats(c.position % bar) +
                                       " beats into bar " + std::to_string(c.position / bar + 1));
        } else if (t == "[") {
            // An index, not a pointer, because notes may move as it grows. repeats and
            // repeatStarts are pushed and popped together.
            c.repeats.emplace_back(notes.size(), line);
            c.repeatStarts.push_back(c.position);
        } else if (t.front() == ']') {
            std::string_view times = t.substr(1);
            // Also accepts the count as a separate word, "] x3", and steps over it.
            if (times.empty() && i + 1 < w.size() && w[i + 1].front() == 'x') times = w[++i];
            // The count includes the pass already read, so a bare ']' plays the part twice and x1
            // adds nothing.
            int count = 2;
            if (!times.empty()) {
                if (times.front() != 'x')
                    _source.fail(line,
                                 "a repeat ends with ']' or ']x3', not '" + std::string(t) + "'");
                count = _source.integer(line, times.substr(1), "repeat count", 1, 64);
            }
            if (c.repeats.empty()) _source.fail(line, "']' without an open '['");
            size_t first = c.repeats.back().first;
            int64_t span = c.position - c.repeatStarts.back();
            c.repeats.pop_back();
            c.repeatStarts.pop_back();
            if (span * count > kMaxTicks - c.position)
                _source.fail(line, "'" + voice.name + "' would last more than " + beats(kMaxTicks) +
                                       " beats");
            // Fixed before the copies are added, so they are not copied again. Those of an inner
            // repeat lie before it and are taken along by the outer one.
            size_t last = notes.size();
            for (int k = 1; k < count; ++k) {
                for (size_t n = first; n < last; ++n) {
                    ScoreNote copy = notes[n];
                    // A part from 384 to 1152 has a span of 768; with x3 its first note is copied
                    // to 1152 and 1920, and the position ends at 2688.
                    copy.start += span * k;
                    notes.push_back(copy);
                }
            }
            c.position += span * (count - 1);
        } else {
            pending = pitches(line, voice, t);
        }
    }
    // The last note of a line takes the default length here, so its own length cannot stand at the
    // start of the next line.
    commit(c.defaultLength);
}

// Splits a chord such as "C4+E4" at each '+'. An empty result means a rest, and 'r' counts as one
// only when it is the whole word.
std::vector<int> ScoreParser::pitches(int line, const ScoreVoice& voice,
                                      std::string_view word) const {
    if (word == "r") return {};
    std::vector<int> out;
    size_t start = 0;
    while (start <= word.size()) {
        size_t plus = word.find('+', start);
        std::string_view p = word.substr(start, plus == word.npos ? word.npos : plus - start);
        // Past the end after the last part, which stops the loop. A trailing '+' still yields an
        // empty part, which is refused below.
        start = plus == word.npos ? word.size() + 1 : plus + 1;
        if (voice.drums) {
            if (p.size() != 1 || std::string_view("kshotc").find(p[0]) == std::string_view::npos)
                _source.fail(line,
                             "unknown drum '" + std::string(p) +
                                 "' (k kick, s snare, h hat, o open hat, t tom, c crash, r rest; "
                                 "k+h both)");
            out.push_back(p[0]);
            continue;
        }
        static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
        // The length test also makes p[1] readable below.
        if (p.size() < 2 || p[0] < 'A' || p[0] > 'G')
            _source.fail(line, TextSource::quote(p) +
                                   " is not a note (like C4, F#3, Bb5, r for a rest) or a length");
        int semitone = kSemitone[p[0] - 'A'];
        size_t i = 1;
        if (p[i] == '#')
            ++semitone, ++i;
        else if (p[i] == 'b')
            --semitone, ++i;
        // The octave must be all that remains: "C4x" and "C#" both give nothing.
        auto octave = TextSource::toInt(p.substr(i));
        if (!octave || *octave < 0 || *octave > 8 || p.substr(i).front() == '+')
            _source.fail(line, "note '" + std::string(p) + "' needs an octave 0..8, like C4");
        // C4 is 5 * 12 + 0 = 60 and F#3 is 4 * 12 + 6 = 54. An accidental may cross the octave, so
        // Cb4 is 59. Results run from 11 to 120, within MIDI's 0..127.
        out.push_back((*octave + 1) * 12 + semitone);
    }
    return out;
}

}  // namespace gemhop::tools
