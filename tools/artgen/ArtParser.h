#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/artgen/ArtSheet.h"
#include "tools/artgen/Palette.h"
#include "tools/common/TextSource.h"

namespace gemhop::tools {

// Reads the .art pixel-art format (tools/README.md) into an ArtSheet. Everything is checked
// while reading; the first problem throws a SourceError naming the file and line. A source that
// starts with 'theme <base>' is read as the base with the theme's colours and pictures in place
// of the base's own.
class ArtParser {
  public:
    // `name` is the sheet's name (the file's stem); palette files load relative to `directory`.
    ArtParser(const TextSource& source, std::string name, std::string directory);

    ArtSheet parse();

  private:
    enum class Kind { Sprite, Part, Tile };
    // A top-level stretch of a source: a block from its header to the next header, or the lines
    // of one 'palette' directive.
    struct Section {
        int first = 0;
        int last = 0;
        bool block = false;
        Kind kind = Kind::Part;
        std::string name;
    };
    struct Block {
        const TextSource* source = nullptr;  // every line of a block comes from one source
        Kind kind = Kind::Sprite;
        std::string name;
        int line = 0;
        int width = 0;
        int height = 0;
        bool sized = false;
        bool wrapX = false;
        double pivotX = 0.5;
        double pivotY = 0.5;
        int tileIndex = -1;
        nlohmann::ordered_json properties = nlohmann::ordered_json::array();
        std::optional<Canvas> base;   // everything before the first frame
        std::optional<Canvas> frame;  // the frame being drawn
        int frames = 0;
        // Grid rows waiting to be drawn at (gridX, gridY).
        std::vector<std::pair<int, std::string_view>> rows;
        int gridLine = 0;
        int gridX = 0;
        int gridY = 0;
        bool gridPlaced = false;  // 'grid x y' rather than a whole-picture grid
    };

    void readLine(const TextSource& source, int n);
    void readLines(const TextSource& source, int first, int last);
    void parseTheme(int line, const std::vector<std::string_view>& words);
    std::vector<Section> sections(const TextSource& source, int from) const;
    void checkThemeKeepsTiles(int line, const std::string& baseName);
    std::optional<Rgba> findColour(char key) const;
    void directive(int line, const std::vector<std::string_view>& words);
    void paletteFile(int line, std::string_view file);
    void beginBlock(int line, Kind kind, const std::vector<std::string_view>& words);
    void endBlock();
    void flushRows();
    void beginFrame(int line);
    void finishFrame();
    Canvas& canvas(int line, std::string_view op);
    void registerImage(int line, const std::string& name, const Canvas& canvas);
    void exportImage(const std::string& name, const Canvas& canvas);
    Rgba colour(int line, std::string_view key) const;

    void opFill(int line, const std::vector<std::string_view>& w);
    void opRect(int line, const std::vector<std::string_view>& w);
    void opDisc(int line, const std::vector<std::string_view>& w, bool ring);
    void opGradient(int line, const std::vector<std::string_view>& w);
    void opHills(int line, const std::vector<std::string_view>& w);
    void opDraw(int line, const std::vector<std::string_view>& w);
    void opReplace(int line, const std::vector<std::string_view>& w);

    const TextSource& _source;
    const TextSource* _src;  // the source of the line being read
    std::string _directory;
    ArtSheet _sheet;
    Palette _palette;
    Palette _themePalette;            // a theme's colours, found before the base's
    std::optional<TextSource> _base;  // what a theme redraws
    bool _readingTheme = false;
    bool _inPalette = false;
    bool _ppuSet = false;
    std::optional<Block> _block;
    int _groups = 0;
    std::map<std::string, int> _images;  // name -> index in _drawable
    std::vector<Canvas> _drawable;
    std::map<int, int> _tileLines;  // tile index -> line declared
};

}  // namespace gemhop::tools
