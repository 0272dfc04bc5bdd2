#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/sfxgen/Score.h"

namespace gemhop::tools {

class TextSource;

// Reads a .score music source (tools/README.md).
class ScoreParser {
  public:
    explicit ScoreParser(const TextSource& source);

    Score parse();

    // A note length such as 4, 8., 16t in ticks, or nothing if the word is not one.
    static std::optional<int64_t> duration(std::string_view word);

  private:
    struct Cursor {  // where a voice's next note goes, and its open repeats
        int64_t position = 0;
        int64_t defaultLength = kTicksPerBeat;
        std::vector<std::pair<size_t, int>> repeats;  // first note index, line of '['
        std::vector<int64_t> repeatStarts;
        int lastLine = 0;
    };

    void defineVoice(int line, const std::vector<std::string_view>& w);
    void voiceLine(int line, size_t voice, const std::vector<std::string_view>& w);
    std::vector<int> pitches(int line, const ScoreVoice& voice, std::string_view word) const;

    const TextSource& _source;
    Score _score;
    std::vector<Cursor> _cursors;
    bool _started = false;  // notes have been written; the header is closed
};

}  // namespace gemhop::tools
