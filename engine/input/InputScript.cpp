/*
 * Reads input scripts from text and writes their lines back in the same grammar. parse takes one
 * line at a time: it drops the comment, splits the rest into words and lets the first word decide
 * between a set-up line, which fills a field of the script, and an event, which joins the event
 * list in file order. The first bad line ends the parse with a DataError. format and formatStored
 * go the other way, so a change to the grammar on one side needs its match on the other.
 * FrameTimes keeps frame lengths as runs, so that equal ones in a row take one entry.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/DataError.h"
#include "engine/core/FileRead.h"
#include "engine/input/Input.h"

namespace gh {

namespace {

// Splits at whitespace of any length, '\r' included, so a file with Windows line ends gives the
// same words.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Drops a comment: '#' as the first thing on the line, or a '#' standing alone as a word
// ("1 jump  # hop"), so that widget paths like "#canvas/play" stay.
std::string stripComment(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') return "";
    for (size_t i = first; i < line.size(); ++i) {
        if (line[i] != '#') continue;
        // i - 1 stays inside the line: the first non-blank character is not '#', so a '#' found
        // here comes after it.
        const bool afterSpace = line[i - 1] == ' ' || line[i - 1] == '\t';
        const bool beforeSpace = i + 1 == line.size() || line[i + 1] == ' ' ||
                                 line[i + 1] == '\t' || line[i + 1] == '\r';
        if (afterSpace && beforeSpace) return line.substr(0, i);
    }
    return line;
}

// Succeeds only when the whole word is a finite number: "1.5x" stops short of the end, from_chars
// takes no leading '+', and "inf" and "nan", which it does accept, fail the last test. out may
// have been written even when this returns false.
template <class T>
bool number(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// For error messages only: a stream's default six digits read well but lose precision, so script
// text goes through exact instead.
std::string formatNumber(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// The shortest text that reads back as the same number, so a recording replays exactly.
template <class T>
std::string exact(T v) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : "0";
}

// Joins the words from `from` on with single spaces, so "Left   Shift" becomes "Left Shift". w
// must have a word at `from`.
std::string restOfLine(const std::vector<std::string>& w, size_t from) {
    std::string out = w[from];
    for (size_t i = from + 1; i < w.size(); ++i) out += " " + w[i];
    return out;
}

// Stored keys and texts as one word: spaces, '#', '%', '"' and control bytes as %XX, and
// nothing at all as "".
std::string encodeWord(const std::string& text) {
    static const char* const hex = "0123456789ABCDEF";
    if (text.empty()) return "\"\"";
    std::string out;
    for (unsigned char c : text) {
        // c is unsigned, so the bytes of UTF-8 letters compare above 0x20 and pass through as they
        // are. '%' is escaped so that decoding is unambiguous, and '"' so that a word of two
        // quotes can only mean empty text. A space (0x20) becomes "%20".
        if (c <= 0x20 || c == 0x7F || c == '#' || c == '%' || c == '"') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Reverses encodeWord and returns false for a broken escape; out then holds the part decoded so
// far.
bool decodeWord(const std::string& word, std::string& out) {
    out.clear();
    if (word == "\"\"") return true;
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            out += word[i];
            continue;
        }
        unsigned value = 0;
        // Both digits must exist: in "a%2" the '%' is at 1 and the size is 3, so 1 + 2 >= 3
        // refuses it, while "a%20" has size 4 and passes.
        if (i + 2 >= word.size()) return false;
        auto [p, ec] = std::from_chars(word.data() + i + 1, word.data() + i + 3, value, 16);
        // With "%2g" the conversion succeeds but stops after one digit, which only the test of p
        // catches.
        if (ec != std::errc() || p != word.data() + i + 3) return false;
        out += static_cast<char>(value);
        i += 2;
    }
    return true;
}

// A bound on the frames of one script, 2 to the 40th, which also keeps the running totals in
// FrameTimes far from overflowing.
constexpr uint64_t kMaxFrames = uint64_t(1) << 40;

}  // namespace

// Keeps runs_ and ends_ in step: ends_[i] is the number of frames up to and including run i.
// Adding 0.5 three times and then 0.25 twice gives two runs with ends 3 and 5. Only neighbouring
// equal times merge, as the order of frames matters.
void FrameTimes::add(float seconds, uint64_t count) {
    if (count == 0) return;
    if (!runs_.empty() && runs_.back().first == seconds) {
        runs_.back().second += count;
        ends_.back() += count;
    } else {
        runs_.push_back({seconds, count});
        ends_.push_back(size_ + count);
    }
    size_ += count;
}

float FrameTimes::at(uint64_t n) const {
    // The first end greater than n marks the run that holds frame n, counted from 0: with ends 3
    // and 5, frame 2 is in run 0 and frame 3 in run 1. Frame 5 is past the last run, and at()
    // throws std::out_of_range for it.
    const size_t run = std::upper_bound(ends_.begin(), ends_.end(), n) - ends_.begin();
    return runs_.at(run).first;
}

InputScript InputScript::parse(const std::string& text, const std::string& file) {
    InputScript script;
    script.file_ = file;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    double lastTime = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so messages give the line's number
        // in the file.
        ++lineNo;
        std::vector<std::string> w = words(stripComment(raw));
        if (w.empty()) continue;
        // Always throws, so the code after a failed check can rely on what was checked.
        auto fail = [&](const std::string& msg) {
            throw DataError(file + ":" + std::to_string(lineNo) + ": " + msg);
        };
        // n counts all words, the time and the event's name included: "1 joystick 0.5" is 3. It
        // reads w[1], so it may be called only once the line is known to have two words.
        auto expectCount = [&](size_t n, const std::string& usage) {
            if (w.size() < n) fail(w[1] + " needs " + usage);
            if (w.size() > n) fail("unexpected \"" + w[n] + "\" after " + w[1]);
        };
        auto valueIn = [&](const std::string& word, const std::string& what) {
            float v = 0;
            if (!number(word, v)) fail(what + " must be a number, got \"" + word + "\"");
            if (v < -1 || v > 1) fail(what + " must be from -1 to 1, got " + word);
            return v;
        };
        auto coordinate = [&](const std::string& word, const std::string& what) {
            float v = 0;
            if (!number(word, v)) fail(what + " must be a number, got \"" + word + "\"");
            return v;
        };
        auto flag = [&](const std::string& word, const std::string& what) {
            if (word != "0" && word != "1") fail(what + " must be 0 or 1, got \"" + word + "\"");
            return word == "1";
        };

        // Set-up lines: a word where an event has its time.
        const std::string& first = w[0];
        // Refuses a second line of the same kind instead of letting the later one win.
        auto once = [&](bool seen) {
            if (seen) fail(first + " is set twice");
        };
        auto setupCount = [&](size_t n, const std::string& usage) {
            if (w.size() < n) fail(first + " needs " + usage);
            if (w.size() > n) fail("unexpected \"" + w[n] + "\" after " + first);
        };
        if (first == "frame") {
            // setupCount knows one exact count, but this line may have two or three words, so it
            // is given the limit that was broken: one word fails against 2, four words against 3.
            if (w.size() < 2 || w.size() > 3) setupCount(w.size() < 2 ? 2 : 3, "a time in seconds");
            float dt = 0;
            if (!number(w[1], dt) || !(dt > 0 && dt <= 1))
                fail("frame time must be more than 0 and at most 1 second, got \"" + w[1] + "\"");
            // Without a count the line stands for one frame, as flushRun in the recorder writes a
            // run of one.
            uint64_t count = 1;
            if (w.size() == 3) {
                auto [p, ec] = std::from_chars(w[2].data(), w[2].data() + w[2].size(), count);
                if (ec != std::errc() || p != w[2].data() + w[2].size() || count == 0)
                    fail("frame count must be a whole number above 0, got \"" + w[2] + "\"");
            }
            // Compares with the room left rather than adding first, since a huge count could wrap
            // the sum around. The subtraction cannot wrap, as this test keeps the size at or below
            // the limit.
            if (count > kMaxFrames - script.frameTimes_.size())
                fail("more than " + std::to_string(kMaxFrames) + " frames");
            script.frameTimes_.add(dt, count);
            continue;
        }
        if (first == "seed") {
            once(script.seed_.has_value());
            setupCount(2, "a whole number");
            uint64_t seed = 0;
            auto [p, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), seed);
            if (ec != std::errc() || p != w[1].data() + w[1].size())
                fail("seed must be a whole number, got \"" + w[1] + "\"");
            script.seed_ = seed;
            continue;
        }
        if (first == "scene" || first == "ads") {
            auto& slot = first == "scene" ? script.scene_ : script.ads_;
            once(slot.has_value());
            setupCount(2, first == "scene" ? "a scene name" : "a mode");
            slot = w[1];
            continue;
        }
        if (first == "stored") {
            if (w.size() != 2 && w.size() != 5)
                fail("stored needs progress or settings, then a type, a key and a value");
            if (w[1] != "progress" && w[1] != "settings")
                fail("stored: expected progress or settings, got \"" + w[1] + "\"");
            auto& values = w[1] == "progress" ? script.progress_ : script.settings_;
            // "stored progress" alone creates an empty list, which differs from no list at all.
            // formatStored writes that line first for this reason, so an empty store reads back as
            // empty and not as absent.
            if (!values) values.emplace();
            if (w.size() == 2) continue;
            StoredValue v;
            std::string text;
            if (!decodeWord(w[3], v.key)) fail("stored: bad key \"" + w[3] + "\"");
            if (w[2] == "int") {
                int32_t i = 0;
                auto [p, ec] = std::from_chars(w[4].data(), w[4].data() + w[4].size(), i);
                if (ec != std::errc() || p != w[4].data() + w[4].size())
                    fail("stored: int value must be a whole number, got \"" + w[4] + "\"");
                v.value = i;
            } else if (w[2] == "float") {
                float f = 0;
                if (!number(w[4], f))
                    fail("stored: float value must be a number, got \"" + w[4] + "\"");
                v.value = f;
            } else if (w[2] == "string") {
                if (!decodeWord(w[4], text)) fail("stored: bad text \"" + w[4] + "\"");
                v.value = text;
            } else {
                fail("stored: type must be int, float or string, got \"" + w[2] + "\"");
            }
            values->push_back(std::move(v));
            continue;
        }
        if (first == "screen") {
            once(script.screen_.has_value());
            setupCount(3, "a width and a height in pixels");
            int size[2] = {0, 0};
            for (int i = 0; i < 2; ++i) {
                const std::string& v = w[1 + i];
                auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), size[i]);
                if (ec != std::errc() || p != v.data() + v.size() || size[i] < 1 || size[i] > 16384)
                    fail("screen size must be from 1 to 16384 pixels, got \"" + v + "\"");
            }
            script.screen_ = std::make_pair(size[0], size[1]);
            continue;
        }

        // Goes into the event list in its place between the timed events and has no time of its
        // own. After "5 jump" and an await, "1 jump" is accepted again.
        if (first == "await") {
            setupCount(2, "a scene name");
            ScriptEvent e;
            e.line = lineNo;
            e.kind = ScriptEvent::Await;
            e.name = w[1];
            script.events_.push_back(std::move(e));
            lastTime = 0;  // the times after it count from that scene's start
            continue;
        }

        ScriptEvent e;
        e.line = lineNo;
        // Any first word that is not a set-up word must be a time, so a misspelt "sceen" is
        // reported here as a bad time.
        if (!number(w[0], e.time)) fail("expected a time in seconds, got \"" + w[0] + "\"");
        if (e.time < 0) fail("time must not be negative, got " + w[0]);
        // Equal times are allowed and keep their file order; the recorder relies on this when one
        // frame has several events, as it stamps them all with the same time.
        if (e.time < lastTime)
            fail("time " + w[0] + " is before the previous event's " + formatNumber(lastTime));
        lastTime = e.time;
        if (w.size() < 2) fail("expected an event after the time");

        const std::string& cmd = w[1];
        if (cmd == "joystick") {
            expectCount(3, "a value from -1 to 1");
            e.kind = ScriptEvent::Joystick;
            e.value = valueIn(w[2], "joystick value");
        } else if (cmd == "jump") {
            expectCount(2, "nothing");
            e.kind = ScriptEvent::Jump;
        } else if (cmd == "key" || cmd == "keydown" || cmd == "keyup") {
            // There is no upper limit on words here, because the key's name may take several.
            if (w.size() < 3) fail(cmd + " needs a key name");
            e.kind = cmd == "key"       ? ScriptEvent::Key
                     : cmd == "keydown" ? ScriptEvent::KeyDown
                                        : ScriptEvent::KeyUp;
            // SDL names some keys with a space: "Left Shift", "Keypad Enter".
            e.name = restOfLine(w, 2);
            // Looked up now, so that an unknown key is reported with its line and not when the
            // event is played.
            if (Input::keyCode(e.name) == 0) fail("unknown key \"" + e.name + "\"");
        } else if (cmd == "axis") {
            expectCount(4, "an axis name and a value");
            e.kind = ScriptEvent::Axis;
            e.name = w[2];
            if (e.name != "Horizontal" && e.name != "Vertical")
                fail("unknown axis \"" + e.name + "\" (expected Horizontal or Vertical)");
            e.value = valueIn(w[3], "axis value");
        } else if (cmd == "press") {
            expectCount(3, "a widget id path such as #canvas/playButton");
            e.kind = ScriptEvent::Press;
            e.name = w[2];
            // Only id paths are accepted: a bare id such as "jumpButton", which WidgetPress also
            // allows, is refused here.
            if (e.name.size() < 2 || e.name[0] != '#')
                fail("press needs a widget id path starting with #, got \"" + e.name + "\"");
        } else if (cmd == "release-all") {
            expectCount(2, "nothing");
            e.kind = ScriptEvent::ReleaseAll;
        } else if (cmd == "end") {
            expectCount(2, "nothing");
            e.kind = ScriptEvent::End;
        } else if (cmd == "pointer") {
            expectCount(6, "an id, down, move or up, and a position");
            e.kind = ScriptEvent::Pointer;
            auto [p, ec] = std::from_chars(w[2].data(), w[2].data() + w[2].size(), e.id);
            // Ids from -2 down are kept out because scripted widget presses use them as their
            // pointer ids.
            if (ec != std::errc() || p != w[2].data() + w[2].size() || e.id < -1 || e.id > 1000)
                fail("pointer id must be -1 (the mouse) or a finger from 0 to 1000, got \"" + w[2] +
                     "\"");
            if (w[3] == "down")
                e.phase = ScriptEvent::Down;
            else if (w[3] == "move")
                e.phase = ScriptEvent::Move;
            else if (w[3] == "up")
                e.phase = ScriptEvent::Up;
            else
                fail("pointer phase must be down, move or up, got \"" + w[3] + "\"");
            // Positions are window pixels, so any finite number passes, without the -1 to 1 limit
            // of valueIn.
            e.x = coordinate(w[4], "pointer x");
            e.y = coordinate(w[5], "pointer y");
        } else if (cmd == "hover") {
            expectCount(4, "a position");
            e.kind = ScriptEvent::Hover;
            e.x = coordinate(w[2], "hover x");
            e.y = coordinate(w[3], "hover y");
        } else if (cmd == "focus") {
            expectCount(3, "on or off");
            e.kind = ScriptEvent::Focus;
            if (w[2] != "on" && w[2] != "off")
                fail("focus must be on or off, got \"" + w[2] + "\"");
            // The state travels in value as 1 or 0, and format turns anything but 0 back into
            // "on".
            e.value = w[2] == "on" ? 1.0f : 0.0f;
        } else if (cmd == "pad") {
            expectCount(6, "a stick position and the A and B buttons");
            e.kind = ScriptEvent::Pad;
            e.x = valueIn(w[2], "pad horizontal");
            e.y = valueIn(w[3], "pad vertical");
            e.a = flag(w[4], "pad A");
            e.b = flag(w[5], "pad B");
        } else {
            fail("unknown event \"" + cmd +
                 "\" (expected joystick, jump, key, axis, press, release-all, end, keydown, "
                 "keyup, pointer, hover, focus or pad)");
        }
        script.events_.push_back(std::move(e));
    }
    return script;
}

// Gives the store's bare line and then one line per value. The type is written out because the
// number alone would not tell it: a float 1 and an int 1 both print as "1". Keys and texts are
// encoded, since parse expects exactly five words.
std::string InputScript::formatStored(const std::string& store,
                                      const std::vector<StoredValue>& values) {
    std::string out = "stored " + store + "\n";
    for (const StoredValue& v : values) {
        out += "stored " + store + " ";
        if (const auto* i = std::get_if<int32_t>(&v.value))
            out += "int " + encodeWord(v.key) + " " + std::to_string(*i);
        else if (const auto* f = std::get_if<float>(&v.value))
            out += "float " + encodeWord(v.key) + " " + exact(*f);
        else
            out += "string " + encodeWord(v.key) + " " + encodeWord(std::get<std::string>(v.value));
        out += "\n";
    }
    return out;
}

// Gives the event without its time or a line end; the caller puts the time in front, as the
// recorder does. Numbers go through exact, so parsing the result gives the same values.
std::string InputScript::format(const ScriptEvent& e) {
    switch (e.kind) {
        case ScriptEvent::Joystick:
            return "joystick " + exact(e.value);
        case ScriptEvent::Jump:
            return "jump";
        case ScriptEvent::Key:
            return "key " + e.name;
        case ScriptEvent::Axis:
            return "axis " + e.name + " " + exact(e.value);
        case ScriptEvent::Press:
            return "press " + e.name;
        case ScriptEvent::ReleaseAll:
            return "release-all";
        case ScriptEvent::End:
            return "end";
        case ScriptEvent::Await:
            return "await " + e.name;  // a line of its own, without a time
        case ScriptEvent::KeyDown:
            return "keydown " + e.name;
        case ScriptEvent::KeyUp:
            return "keyup " + e.name;
        case ScriptEvent::Pointer: {
            // Indexed by the phase's number, so the order here must follow that of the enum.
            static const char* const phases[] = {"down", "move", "up"};
            return "pointer " + std::to_string(e.id) + " " + phases[e.phase] + " " + exact(e.x) +
                   " " + exact(e.y);
        }
        case ScriptEvent::Hover:
            return "hover " + exact(e.x) + " " + exact(e.y);
        case ScriptEvent::Focus:
            return e.value != 0 ? "focus on" : "focus off";
        case ScriptEvent::Pad:
            return "pad " + exact(e.x) + " " + exact(e.y) + (e.a ? " 1" : " 0") +
                   (e.b ? " 1" : " 0");
    }
    return "";
}

// The path is also passed on as the name that parse puts at the start of its error messages.
InputScript InputScript::load(const std::filesystem::path& file) {
    // A FIFO or device named here is refused rather than read: it could block or never end.
    return parse(readRegularFile(file, file.string()), file.string());
}

}  // namespace gh
