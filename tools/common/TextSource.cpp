/*
 * Cuts a source text into owned lines and offers the small steps a parser needs on them: splitting
 * into words, dropping comments and reading numbers. The static helpers work on any text and
 * report trouble by returning nothing, while number and integer build on them and throw through
 * fail, with the file's name and the line. The words are views, so they are good only as long as
 * the text they were cut from.
 */
#include "tools/common/TextSource.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "tools/common/SourceError.h"

namespace gemhop::tools {

namespace {
// A stream prints 0.05 as "0.05", where std::to_string would pad it with zeros.
std::string show(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

TextSource::TextSource(std::string name, std::string_view text) : _name(std::move(name)) {
    size_t start = 0;
    // The equal case lets the text after a final newline be looked at once; without such a
    // newline, start passes the size and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Files with CRLF line ends give the same lines as those with LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (end == text.size() && line.empty()) break;  // no empty last line after a final newline
        _lines.emplace_back(line);
        start = end + 1;
    }
}

TextSource TextSource::load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError(path.string(), 0, "cannot read the file");
    std::ostringstream text;
    text << in.rdbuf();
    return TextSource(path.string(), text.str());
}

void TextSource::fail(int line, const std::string& message) const {
    throw SourceError(_name, line, message);
}

std::vector<std::string_view> TextSource::words(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        // Runs of blanks give no empty words, so callers may use front() on each word.
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

// A '#' inside a word is kept: "C4 F#3 # low" gives C4 and F#3.
std::vector<std::string_view> TextSource::wordsBeforeComment(std::string_view text) {
    std::vector<std::string_view> out = words(text);
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i].front() == '#') {
            out.resize(i);
            break;
        }
    }
    return out;
}

bool TextSource::isBlankOrComment(std::string_view text) {
    std::string_view t = trim(text);
    return t.empty() || t.front() == '#';
}

bool TextSource::startsIndented(std::string_view text) {
    return !text.empty() && (text.front() == ' ' || text.front() == '\t');
}

std::string_view TextSource::trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string TextSource::quote(std::string_view word) {
    std::string s;
    s.reserve(word.size() + 2);
    s.push_back('\'');
    s.append(word);
    s.push_back('\'');
    return s;
}

std::optional<double> TextSource::toNumber(std::string_view word) {
    // from_chars does not take a leading '+', so it is dropped first.
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // The end test refuses "12px", and isfinite refuses "inf" and "nan", which from_chars reads as
    // numbers.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v)) return {};
    return v;
}

std::optional<int> TextSource::toInt(std::string_view word) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // A value too large for int sets ec, so it gives nothing instead of wrapping.
    if (ec != std::errc() || end != word.data() + word.size()) return {};
    return v;
}

double TextSource::number(int line, std::string_view word, std::string_view what) const {
    auto v = toNumber(word);
    if (!v) fail(line, std::string(what) + " must be a number, not '" + std::string(word) + "'");
    // fail throws, so v holds a value here.
    return *v;
}

double TextSource::number(int line, std::string_view word, std::string_view what, double min,
                          double max) const {
    double v = number(line, word, what);
    // Both bounds are allowed values.
    if (v < min || v > max)
        fail(line, std::string(what) + " must be between " + show(min) + " and " + show(max) +
                       ", not " + std::string(word));
    return v;
}

int TextSource::integer(int line, std::string_view word, std::string_view what, int min,
                        int max) const {
    auto v = toInt(word);
    if (!v)
        fail(line, std::string(what) + " must be a whole number, not '" + std::string(word) + "'");
    if (*v < min || *v > max)
        fail(line, std::string(what) + " must be between " + std::to_string(min) + " and " +
                       std::to_string(max) + ", not " + std::string(word));
    return *v;
}

}  // namespace gemhop::tools
