#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gemhop::tools {

// A text source split into lines, with helpers shared by the content generators: words,
// numbers, and errors that name the file and line.
class TextSource {
  public:
    TextSource(std::string name, std::string_view text);

    // Reads a file; the name used in errors is the path as given.
    static TextSource load(const std::filesystem::path& path);

    const std::string& name() const { return _name; }
    int lineCount() const { return static_cast<int>(_lines.size()); }
    // Lines are numbered from 1, as editors show them.
    const std::string& line(int number) const { return _lines.at(number - 1); }

    [[noreturn]] void fail(int line, const std::string& message) const;

    // Whitespace-separated words of a line.
    static std::vector<std::string_view> words(std::string_view text);
    // Words up to a word that starts with '#', which begins a trailing comment.
    static std::vector<std::string_view> wordsBeforeComment(std::string_view text);
    // A whole line that is blank or a comment (first non-blank character '#').
    static bool isBlankOrComment(std::string_view text);
    static bool startsIndented(std::string_view text);
    static std::string_view trim(std::string_view text);
    // 'word', for messages.
    static std::string quote(std::string_view word);

    // Parse a whole word as a number, or nothing if any of it is not part of the number.
    static std::optional<double> toNumber(std::string_view word);
    static std::optional<int> toInt(std::string_view word);

    // Parse or fail naming the line and what the word should have been.
    double number(int line, std::string_view word, std::string_view what) const;
    double number(int line, std::string_view word, std::string_view what, double min,
                  double max) const;
    int integer(int line, std::string_view word, std::string_view what, int min, int max) const;

  private:
    std::string _name;
    std::vector<std::string> _lines;
};

}  // namespace gemhop::tools
