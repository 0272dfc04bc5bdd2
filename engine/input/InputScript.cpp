#include "engine/input/InputScript.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/DataError.h"
#include "engine/core/FileRead.h"
#include "engine/input/Input.h"

namespace gh {

namespace {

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
        const bool afterSpace = line[i - 1] == ' ' || line[i - 1] == '\t';
        const bool beforeSpace = i + 1 == line.size() || line[i + 1] == ' ' ||
                                 line[i + 1] == '\t' || line[i + 1] == '\r';
        if (afterSpace && beforeSpace) return line.substr(0, i);
    }
    return line;
}

bool number(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

std::string formatNumber(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

}  // namespace

InputScript InputScript::parse(const std::string& text, const std::string& file) {
    InputScript script;
    script.file_ = file;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    double lastTime = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::vector<std::string> w = words(stripComment(raw));
        if (w.empty()) continue;
        auto fail = [&](const std::string& msg) {
            throw DataError(file + ":" + std::to_string(lineNo) + ": " + msg);
        };
        auto expectCount = [&](size_t n, const std::string& usage) {
            if (w.size() < n) fail(w[1] + " needs " + usage);
            if (w.size() > n) fail("unexpected \"" + w[n] + "\" after " + w[1]);
        };
        auto valueIn = [&](const std::string& word, const std::string& what) {
            double v = 0;
            if (!number(word, v)) fail(what + " must be a number, got \"" + word + "\"");
            if (v < -1 || v > 1) fail(what + " must be from -1 to 1, got " + word);
            return static_cast<float>(v);
        };

        ScriptEvent e;
        e.line = lineNo;
        if (!number(w[0], e.time)) fail("expected a time in seconds, got \"" + w[0] + "\"");
        if (e.time < 0) fail("time must not be negative, got " + w[0]);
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
        } else if (cmd == "key") {
            if (w.size() < 3) fail("key needs a key name");
            e.kind = ScriptEvent::Key;
            // SDL names some keys with a space: "Left Shift", "Keypad Enter".
            e.name = w[2];
            for (size_t i = 3; i < w.size(); ++i) e.name += " " + w[i];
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
            if (e.name.size() < 2 || e.name[0] != '#')
                fail("press needs a widget id path starting with #, got \"" + e.name + "\"");
        } else if (cmd == "release-all") {
            expectCount(2, "nothing");
            e.kind = ScriptEvent::ReleaseAll;
        } else {
            fail("unknown event \"" + cmd +
                 "\" (expected joystick, jump, key, axis, press or release-all)");
        }
        script.events_.push_back(std::move(e));
    }
    return script;
}

InputScript InputScript::load(const std::filesystem::path& file) {
    // A FIFO or device named here is refused rather than read: it could block or never end.
    return parse(readRegularFile(file, file.string()), file.string());
}

}  // namespace gh
