#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/artgen/ArtSheet.h"
#include "tools/artgen/Palette.h"

namespace gemhop::tools {

class TextSource;

// Reads the .art pixel-art format (tools/README.md) into an ArtSheet. Everything is checked
// while reading; the first problem throws a SourceError naming the file and line.
class ArtParser {
  public:
    // `name` is the sheet's name (the file's stem); palette files load relative to `directory`.
    ArtParser(const TextSource& source, std::string name, std::string directory);

    ArtSheet parse();

  private:
    enum class Kind { Sprite, Part, Tile };
    struct Block {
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
    std::string _directory;
    ArtSheet _sheet;
    Palette _palette;
    bool _inPalette = false;
    bool _ppuSet = false;
    std::optional<Block> _block;
    int _groups = 0;
    std::map<std::string, int> _images;  // name -> index in _drawable
    std::vector<Canvas> _drawable;
    std::map<int, int> _tileLines;  // tile index -> line declared
};

}  // namespace gemhop::tools
