/*
 * Turns the text of an art source into an ArtSheet. Lines are read in order: a directive opens a
 * sprite, part or tile, the lines after it paint its canvas, and the next such directive closes
 * it, which stores the picture for later `draw` lines and exports it unless it is a part. One
 * block is open at a time in `_block`, where grid rows wait until flushRows paints them. `_src`
 * follows the source being read, so that errors name the right file. A theme replays its base
 * source with some pictures swapped for its own. parse() moves the sheet out, so a parser serves
 * one call.
 */
#include "tools/artgen/ArtParser.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "tools/artgen/SheetWriter.h"
#include "tools/common/TextSource.h"

namespace gemhop::tools {

namespace {

// Bounds picture sizes from above and, as -4096 to 4096, the coordinates that drawing directives
// accept.
constexpr int kMaxSize = 4096;
constexpr int kMaxTiles = 4096;

// The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can be.
bool validName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// Ordered dither thresholds: gradients become the criss-cross bands pixel art uses.
double bayer(int x, int y) {
    // The thresholds run from 0.5/16 to 15.5/16, so a fraction of 0 never passes one and a
    // fraction of 1 passes each of them. `& 3` repeats the pattern every four pixels and keeps the
    // index in 0 to 3 for negative rows too.
    static constexpr int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (m[y & 3][x & 3] + 0.5) / 16.0;
}

// A line that starts with one of these words is never taken for a grid row or a palette entry. A
// new directive needs an entry here as well as a branch in directive(): without the entry, a line
// of that one word would be read as a grid row.
constexpr std::string_view kDirectives[] = {
    "theme", "palette", "pixelsPerUnit", "tileset", "sprite",   "part",  "tile", "frame",  "grid",
    "fill",  "rect",    "disc",          "ring",    "gradient", "hills", "draw", "replace"};

bool knownDirective(std::string_view word) {
    for (std::string_view d : kDirectives)
        if (word == d) return true;
    return false;
}

}  // namespace

// `_src` keeps the address of the caller's source, so the source must still exist when parse()
// runs.
ArtParser::ArtParser(const TextSource& source, std::string name, std::string directory)
    : _source(source), _src(&source), _directory(std::move(directory)) {
    _sheet.name = std::move(name);
}

ArtSheet ArtParser::parse() {
    for (int n = 1; n <= _source.lineCount(); ++n) {
        if (TextSource::isBlankOrComment(_source.line(n))) continue;
        auto words = TextSource::words(_source.line(n));
        if (words[0] == "theme")
            parseTheme(n, words);
        else
            readLines(_source, 1, _source.lineCount());
        break;
    }
    // The last picture has no directive after it to close it. After a theme this finds nothing
    // open and does nothing.
    endBlock();
    _src = &_source;
    // Parts are not exported, so a source that holds only parts fails here too.
    if (_sheet.images.empty()) _src->fail(0, "defines no sprites or tiles");
    return std::move(_sheet);
}

// Does not close the block at the end of the range. The next directive does that, and in a theme
// it may come from the other source.
void ArtParser::readLines(const TextSource& source, int first, int last) {
    for (int n = first; n <= last; ++n) readLine(source, n);
}

void ArtParser::readLine(const TextSource& source, int n) {
    // Set before anything can fail, so that an error on this line names this source.
    _src = &source;
    const std::string& text = source.line(n);
    if (TextSource::trim(text).empty()) {
        // A comment line does not end a grid, as it returns below without flushing. A blank line
        // straight after `grid x y` is an error, because flushRows then finds a placed grid
        // without rows.
        if (_block) flushRows();  // a blank line ends a grid
        return;
    }
    if (TextSource::isBlankOrComment(text)) return;
    // Indentation is only for the eye: a line of one word that is not a directive is a grid
    // row; inside a palette, a line that does not start with a directive is an entry.
    auto words = TextSource::words(text);
    const bool isDirective = knownDirective(words[0]);
    // Entries of a theme's own palette go to `_themePalette`; those of its base, or of a plain
    // source, go to `_palette`. findColour relies on the two staying apart.
    if (_inPalette && !isDirective) {
        (_base && _src == &_source ? _themePalette : _palette).define(source, n, text);
        return;
    }
    if (words.size() == 1 && !isDirective) {
        if (!_block)
            _src->fail(n, "grid row '" + std::string(words[0]) +
                              "' outside a sprite, part or tile (or an unknown directive)");
        // Errors about the size of a grid point at its first row, or at the `grid` line when there
        // was one.
        if (_block->rows.empty() && !_block->gridPlaced) _block->gridLine = n;
        _block->rows.emplace_back(n, words[0]);
        return;
    }
    directive(n, words);
}

std::vector<ArtParser::Section> ArtParser::sections(const TextSource& source, int from) const {
    std::vector<Section> out;
    for (int n = from; n <= source.lineCount(); ++n) {
        if (TextSource::isBlankOrComment(source.line(n))) continue;
        auto w = TextSource::words(source.line(n));
        const bool block = w[0] == "sprite" || w[0] == "part" || w[0] == "tile";
        if (block || w[0] == "palette" || w[0] == "tileset" || w[0] == "pixelsPerUnit" ||
            w[0] == "theme") {
            if (!out.empty()) out.back().last = n - 1;
            Section s;
            s.first = n;
            s.block = block;
            if (block) {
                s.kind = w[0] == "sprite" ? Kind::Sprite : w[0] == "part" ? Kind::Part : Kind::Tile;
                // The name follows the index in a tile: `tile 3 grass` has it in word 2, `sprite
                // hero` in word 1.
                const size_t at = s.kind == Kind::Tile ? 2 : 1;
                if (w.size() > at) s.name = std::string(w[at]);
            }
            out.push_back(std::move(s));
        } else if (out.empty()) {
            // Content before the first header still gets a section, marked as no block. parseTheme
            // refuses it in a theme and replays it unchanged in a base.
            out.push_back(Section{n, n, false, Kind::Part, ""});
        }
    }
    if (!out.empty()) out.back().last = source.lineCount();
    return out;
}

// Works in three steps: index the base's pictures by name, sort the theme's sections into
// palettes, added parts and replacements, then replay the base with the replacements in place. The
// maps and `added` hold pointers into the vectors `base` and `own`, so neither vector may change
// after it is filled.
void ArtParser::parseTheme(int line, const std::vector<std::string_view>& w) {
    if (w.size() != 2) _src->fail(line, "'theme' reads 'theme <base>.art'");
    const std::filesystem::path path = std::filesystem::path(_directory) / std::string(w[1]);
    if (!std::filesystem::is_regular_file(path))
        _src->fail(line, "theme base '" + path.string() + "' does not exist");
    // Kept in a member because blocks and `_src` point to it while its lines are read, and because
    // a set `_base` is what marks this parse as a theme.
    _base = TextSource::load(path);
    const std::string baseFile = std::filesystem::path(std::string(w[1])).filename().string();

    // What the base draws, by name, and what the theme puts in its place.
    const std::vector<Section> base = sections(*_base, 1);
    std::map<std::string, const Section*> baseBlocks;
    for (const Section& s : base) {
        auto bw = TextSource::words(_base->line(s.first));
        // Allows a single level of themes, which also keeps the nested parse in
        // checkThemeKeepsTiles from going deeper.
        if (bw[0] == "theme")
            _src->fail(line, baseFile + " is a theme itself: a theme redraws a plain source");
        if (s.block) baseBlocks.emplace(s.name, &s);
    }
    std::vector<const Section*> added;
    std::map<std::string, const Section*> replaced;
    const std::vector<Section> own = sections(_source, line + 1);
    for (const Section& s : own) {
        const auto words = TextSource::words(_source.line(s.first));
        if (words[0] == "theme") _src->fail(s.first, "'theme' is given twice");
        if (words[0] == "tileset" || words[0] == "pixelsPerUnit")
            _src->fail(s.first, TextSource::quote(words[0]) + " comes from " + baseFile +
                                    ": a theme keeps its base's layout");
        if (words[0] == "palette") {
            // Read at once, before any picture of either source, so the colours are in place when
            // the base's pictures are painted.
            readLines(_source, s.first, s.last);  // the theme's colours win over the base's
            continue;
        }
        if (!s.block) _src->fail(s.first, "a theme holds palettes and pictures only");
        auto it = baseBlocks.find(s.name);
        if (it == baseBlocks.end()) {
            // A new sprite or tile would add an image to the sheet that the base does not have. A
            // part is not exported, so it may be new.
            if (s.kind != Kind::Part)
                _src->fail(s.first, baseFile + " has no " +
                                        (s.kind == Kind::Tile ? "tile '" : "sprite '") + s.name +
                                        "' to replace: a theme adds parts only");
            added.push_back(&s);
            continue;
        }
        const Section& b = *it->second;
        if (b.kind != s.kind)
            _src->fail(s.first, "'" + s.name + "' is a " +
                                    (b.kind == Kind::Tile     ? "tile"
                                     : b.kind == Kind::Sprite ? "sprite"
                                                              : "part") +
                                    " in " + baseFile + ":" + std::to_string(b.first));
        // The whole header must match word for word, apart from a comment. If the base reads `tile
        // 3 grass solid`, a theme's `tile 3 grass` fails, as it would lose the property. Sprites
        // and parts are not held to this and may change their size.
        if (s.kind == Kind::Tile && TextSource::wordsBeforeComment(_source.line(s.first)) !=
                                        TextSource::wordsBeforeComment(_base->line(b.first)))
            _src->fail(s.first, "a theme keeps each tile's index and options: " + baseFile + ":" +
                                    std::to_string(b.first) + " reads '" +
                                    std::string(TextSource::trim(_base->line(b.first))) + "'");
        // On a repeated name emplace leaves the first entry in place, and `at` leads to it for the
        // message.
        if (auto [at, fresh] = replaced.emplace(s.name, &s); !fresh)
            _src->fail(s.first, "'" + s.name + "' is already replaced at line " +
                                    std::to_string(at->second->first));
    }

    // The base in its own order, each replaced picture drawn where the base draws its own, so
    // the base's later pictures that draw it take the theme's; added parts come before the
    // base's first picture.
    bool addedDone = false;
    for (const Section& s : base) {
        if (s.block && !addedDone) {
            // The base's lines above its first picture have been read by now, so added parts can
            // use the colours given there. They cannot draw the base's pictures, since none is
            // finished yet.
            for (const Section* a : added) readLines(_source, a->first, a->last);
            addedDone = true;
        }
        auto it = s.block ? replaced.find(s.name) : replaced.end();
        if (it != replaced.end())
            readLines(_source, it->second->first, it->second->last);
        else
            readLines(*_base, s.first, s.last);
    }
    // Closes the last picture so that its tile is in the sheet for the check. `_src` then goes
    // back to the theme, whose `theme` line the check reports.
    endBlock();
    _src = &_source;
    checkThemeKeepsTiles(line, baseFile);
}

// Parses the base a second time by itself and compares the collision shape of each tile with the
// theme's tile of the same index. Sheets without a tileset are not compared.
void ArtParser::checkThemeKeepsTiles(int line, const std::string& baseFile) {
    if (!_sheet.tileset) return;
    ArtSheet base = ArtParser(*_base, "base", _directory).parse();
    std::map<int, const SheetImage*> byIndex;
    for (const SheetImage& img : base.images) byIndex[img.tileIndex] = &img;
    auto show = [](const std::optional<PixelBox>& b) {
        return b ? std::to_string(b->x) + "," + std::to_string(b->y) + " " + std::to_string(b->w) +
                       "x" + std::to_string(b->h)
                 : std::string("the whole tile");
    };
    for (const SheetImage& img : _sheet.images) {
        const auto mine = SheetWriter::collision(img);
        // `at` finds an entry for each index, because a theme cannot add tiles and has to repeat
        // the base's index when it replaces one.
        const auto theirs = SheetWriter::collision(*byIndex.at(img.tileIndex));
        if (mine != theirs)
            _src->fail(line, "tile " + std::to_string(img.tileIndex) + " '" + img.name +
                                 "' collides over " + show(mine) + ", in " + baseFile + " over " +
                                 show(theirs) + ": a theme keeps every tile's collision shape");
    }
}

// The theme's colour wins. With `r` defined in both palettes, a base picture painted with `r`
// takes the theme's colour. In a plain source `_themePalette` stays empty, so the lookup falls
// through to `_palette`.
std::optional<Rgba> ArtParser::findColour(char key) const {
    if (auto c = _themePalette.find(key)) return c;
    return _palette.find(key);
}

// Runs one directive. Those that start a palette or a picture close the open block first; those
// that draw need an open block and first paint its waiting rows.
void ArtParser::directive(int line, const std::vector<std::string_view>& w) {
    const std::string_view k = w[0];
    // Any directive ends a palette's entries; the `palette` branch turns this on again.
    _inPalette = false;
    if (k == "theme") {
        // parse() handles a `theme` on the first line with content itself, so one that arrives
        // here came later.
        _src->fail(line, "'theme' must be the first line of a source (before any other)");
    } else if (k == "palette") {
        endBlock();
        if (w.size() == 1)
            _inPalette = true;
        else if (w.size() == 2)
            paletteFile(line, w[1]);
        else
            _src->fail(line, "'palette' takes nothing (entries follow, indented) or a file name");
    } else if (k == "pixelsPerUnit") {
        if (w.size() != 2) _src->fail(line, "'pixelsPerUnit' takes one number, e.g. 16");
        if (_ppuSet) _src->fail(line, "'pixelsPerUnit' is given twice");
        _sheet.pixelsPerUnit = _src->integer(line, w[1], "pixelsPerUnit", 1, 1024);
        _ppuSet = true;
    } else if (k == "tileset") {
        if (w.size() != 4 || w[2] != "columns")
            _src->fail(line, "'tileset' reads 'tileset 16x16 columns 8'");
        if (_sheet.tileset) _src->fail(line, "'tileset' is given twice");
        // Tiles take their size from the layout as they begin, so it has to be known before them.
        // A finished part does not count here, since parts are not in `_sheet.images`, but a part
        // that is still open does.
        if (!_sheet.images.empty() || _block)
            _src->fail(line, "'tileset' must come before the first tile");
        TilesetLayout t;
        auto x = w[1].find('x');
        if (x == std::string_view::npos)
            _src->fail(line, "tile size '" + std::string(w[1]) + "' is not WxH, e.g. 16x16");
        t.tileWidth = _src->integer(line, w[1].substr(0, x), "tile width", 1, kMaxSize);
        t.tileHeight = _src->integer(line, w[1].substr(x + 1), "tile height", 1, kMaxSize);
        t.columns = _src->integer(line, w[3], "columns", 1, 256);
        _sheet.tileset = t;
    } else if (k == "sprite") {
        // Comes first because beginBlock overwrites `_block` and checks the new name against the
        // finished pictures.
        endBlock();
        beginBlock(line, Kind::Sprite, w);
    } else if (k == "part") {
        endBlock();
        beginBlock(line, Kind::Part, w);
    } else if (k == "tile") {
        endBlock();
        beginBlock(line, Kind::Tile, w);
    } else if (k == "frame" || k == "grid" || k == "fill" || k == "rect" || k == "disc" ||
               k == "ring" || k == "gradient" || k == "hills" || k == "draw" || k == "replace") {
        if (!_block)
            _src->fail(line, TextSource::quote(k) + " belongs inside a sprite, part or tile");
        // Paints the rows read so far before the next step, so that grids and shapes cover each
        // other in the order they are written.
        flushRows();
        if (k == "frame") {
            if (w.size() != 1) _src->fail(line, "'frame' takes no arguments");
            beginFrame(line);
        } else if (k == "grid") {
            if (w.size() != 3) _src->fail(line, "'grid' reads 'grid x y', then the rows, indented");
            _block->gridX = _src->integer(line, w[1], "grid x", -kMaxSize, kMaxSize);
            _block->gridY = _src->integer(line, w[2], "grid y", -kMaxSize, kMaxSize);
            // Marks the coming rows as a patch at this offset, which frees them from having to
            // match the picture's size.
            _block->gridPlaced = true;
            _block->gridLine = line;
        } else if (k == "fill") {
            opFill(line, w);
        } else if (k == "rect") {
            opRect(line, w);
        } else if (k == "disc") {
            opDisc(line, w, false);
        } else if (k == "ring") {
            opDisc(line, w, true);
        } else if (k == "gradient") {
            opGradient(line, w);
        } else if (k == "hills") {
            opHills(line, w);
        } else if (k == "draw") {
            opDraw(line, w);
        } else {
            opReplace(line, w);
        }
    } else {
        // Reached by a line of several words, since readLine takes a single unknown word as a grid
        // row or rejects it. Inside a block the likely cause is a row with spaces in it, hence the
        // hint.
        std::string known;
        for (std::string_view d : kDirectives)
            known += (known.empty() ? "" : ", ") + std::string(d);
        std::string hint = _block ? "; grid rows have no spaces: '.' is transparent" : "";
        _src->fail(line,
                   "unknown directive '" + std::string(k) + "' (known: " + known + hint + ")");
    }
}

void ArtParser::paletteFile(int line, std::string_view file) {
    std::filesystem::path path = std::filesystem::path(_directory) / std::string(file);
    if (!std::filesystem::is_regular_file(path))
        _src->fail(line, "palette file '" + path.string() + "' does not exist");
    TextSource pal = TextSource::load(path);
    for (int n = 1; n <= pal.lineCount(); ++n)
        if (!TextSource::isBlankOrComment(pal.line(n)))
            (_base && _src == &_source ? _themePalette : _palette).define(pal, n, pal.line(n));
}

// Reads a header into a local Block and makes it current at the end. Expects the previous block to
// be closed already.
void ArtParser::beginBlock(int line, Kind kind, const std::vector<std::string_view>& w) {
    const char* what = kind == Kind::Sprite ? "sprite" : kind == Kind::Part ? "part" : "tile";
    Block b;
    b.source = _src;
    b.kind = kind;
    b.line = line;
    // Index of the word that holds the name; a tile moves it on by one for its index.
    size_t i = 1;
    if (kind == Kind::Tile) {
        if (!_sheet.tileset)
            _src->fail(line,
                       "'tile' needs a 'tileset' line first (e.g. 'tileset 16x16 columns 8')");
        if (w.size() < 3) _src->fail(line, "'tile' reads 'tile <index> <name> [options]'");
        b.tileIndex = _src->integer(line, w[1], "tile index", 0, kMaxTiles - 1);
        if (auto it = _tileLines.find(b.tileIndex); it != _tileLines.end())
            _src->fail(line, "tile " + std::to_string(b.tileIndex) +
                                 " is already defined at line " + std::to_string(it->second));
        _tileLines[b.tileIndex] = line;
        b.width = _sheet.tileset->tileWidth;
        b.height = _sheet.tileset->tileHeight;
        // A tile's size comes from the tileset, so its grids must fit that size instead of setting
        // it.
        b.sized = true;
        i = 2;
    } else if (kind == Kind::Sprite && _sheet.tileset) {
        // Parts are still allowed beside tiles, as they do not reach the sheet.
        _src->fail(line, "a tileset holds tiles only: use 'tile <index> <name>'");
    }
    if (w.size() <= i) _src->fail(line, std::string("'") + what + "' needs a name");
    b.name = std::string(w[i]);
    if (!validName(b.name))
        _src->fail(line, "name '" + b.name + "' may only use letters, digits, '_' and '-'");
    // Finds finished pictures only. A sprite with frames is stored as `name_0`, `name_1` and so
    // on, not under its bare name, so registerImage checks again.
    if (_images.count(b.name)) _src->fail(line, "'" + b.name + "' is already defined");
    for (++i; i < w.size(); ++i) {
        std::string_view o = w[i];
        // A part has no use for a pivot as it is never exported, so the word falls through to the
        // unknown option error.
        if (o == "pivot" && kind != Kind::Part) {
            if (i + 2 >= w.size())
                _src->fail(line, "'pivot' takes two numbers, e.g. 'pivot 0.5 0'");
            b.pivotX = _src->number(line, w[i + 1], "pivot x", -4, 4);
            b.pivotY = _src->number(line, w[i + 2], "pivot y", -4, 4);
            // Skips the two numbers; the loop's own step then moves past the word `pivot`.
            i += 2;
        } else if (o == "wrapx" && kind != Kind::Tile) {
            b.wrapX = true;
        } else if (kind == Kind::Tile && (o == "solid" || o == "oneway")) {
            b.properties.push_back({{"name", o}, {"type", "bool"}, {"value", true}});
        } else if (kind == Kind::Tile && o.find('=') != std::string_view::npos) {
            auto eq = o.find('=');
            std::string key(o.substr(0, eq));
            std::string_view value = o.substr(eq + 1);
            if (!validName(key)) _src->fail(line, "property name '" + key + "' is not a name");
            // The first type that fits wins, from narrow to wide: `a=true` is a bool, `a=2` an
            // int, `a=2.5` a float and `a=ice` a string. Testing for a float before an int would
            // leave no ints.
            if (value == "true" || value == "false")
                b.properties.push_back(
                    {{"name", key}, {"type", "bool"}, {"value", value == "true"}});
            else if (auto iv = TextSource::toInt(value))
                b.properties.push_back({{"name", key}, {"type", "int"}, {"value", *iv}});
            else if (auto fv = TextSource::toNumber(value))
                b.properties.push_back({{"name", key}, {"type", "float"}, {"value", *fv}});
            else
                b.properties.push_back({{"name", key}, {"type", "string"}, {"value", value}});
        } else if (kind != Kind::Tile && o.find('x') != std::string_view::npos &&
                   TextSource::toInt(o.substr(0, o.find('x')))) {
            // Taken as a size because the text before the first `x` is a whole number: `16x20`
            // gives 16 and 20, while a word like `box` goes on to the unknown option error.
            auto x = o.find('x');
            b.width = _src->integer(line, o.substr(0, x), "width", 1, kMaxSize);
            b.height = _src->integer(line, o.substr(x + 1), "height", 1, kMaxSize);
            b.sized = true;
        } else {
            std::string options = kind == Kind::Sprite ? "a size like 16x20, 'pivot px py', 'wrapx'"
                                  : kind == Kind::Part
                                      ? "a size like 16x20, 'wrapx'"
                                      : "'pivot px py', 'solid', 'oneway', name=value";
            _src->fail(line, "unknown " + std::string(what) + " option '" + std::string(o) +
                                 "' (options: " + options + ")");
        }
    }
    _block = std::move(b);
    // Each block gets a new number, and the frames of one sprite share it in their exported
    // images. Parts use up numbers too, so those in the sheet can have gaps.
    ++_groups;
}

// Finishes the open picture, if there is one: paints waiting rows, then stores the last frame or
// the single picture. Calling it with nothing open is allowed.
void ArtParser::endBlock() {
    if (!_block) return;
    // The line that ends a block may come from the other source of a theme.
    const TextSource* reading = _src;
    // Errors about the block must name the file it was written in. The reading position is put
    // back at the end.
    _src = _block->source;
    // Has to come before the size is looked at, as a first whole grid may be what sets it.
    flushRows();
    Block& b = *_block;
    if (b.frames > 0) {
        // Once there are frames, the bare name is not stored: `draw hero_0` works and `draw hero`
        // does not.
        finishFrame();
    } else {
        // A picture with a size but no drawing is accepted as an untouched canvas.
        if (!b.base && b.sized) b.base = Canvas(b.width, b.height, b.wrapX);
        if (!b.base)
            _src->fail(b.line,
                       "'" + b.name + "' has no pixels: give its size (e.g. 16x20) or a grid");
        // Every kind is stored for `draw`, but a part stops there and never enters the sheet.
        registerImage(b.line, b.name, *b.base);
        if (b.kind != Kind::Part) exportImage(b.name, *b.base);
    }
    _block.reset();
    _src = reading;
}

// Paints the collected rows on the current canvas and readies the block for another grid. Needs an
// open block; with no rows waiting it does nothing, unless a `grid` line was left without any.
void ArtParser::flushRows() {
    Block& b = *_block;
    if (b.rows.empty()) {
        if (b.gridPlaced) _src->fail(b.gridLine, "'grid' is not followed by indented rows");
        return;
    }
    // One character is one pixel, so the first row sets the width that the others must match.
    const int width = static_cast<int>(b.rows.front().second.size());
    const int height = static_cast<int>(b.rows.size());
    for (auto [n, row] : b.rows) {
        if (static_cast<int>(row.size()) != width)
            _src->fail(n, "grid row is " + std::to_string(row.size()) +
                              " pixels wide, the first row of this grid is " +
                              std::to_string(width));
    }
    // A grid without a `grid` line covers the whole picture: it sets the size if none is known and
    // otherwise has to match it. Three rows of five characters make a 5x3 picture, and a later
    // grid of four rows then fails. A placed grid may have any size.
    if (!b.gridPlaced) {
        if (!b.sized) {
            b.width = width;
            b.height = height;
            b.sized = true;
        }
        if (width != b.width)
            _src->fail(b.gridLine, "grid is " + std::to_string(width) + " pixels wide, '" + b.name +
                                       "' is " + std::to_string(b.width));
        if (height != b.height)
            _src->fail(b.gridLine, "grid has " + std::to_string(height) + " rows, '" + b.name +
                                       "' is " + std::to_string(b.height) +
                                       " high (a blank line ends a grid)");
    }
    Canvas& c = canvas(b.gridLine, "grid");
    for (int y = 0; y < height; ++y) {
        auto [n, row] = b.rows[static_cast<size_t>(y)];
        for (int x = 0; x < width; ++x) {
            char key = row[static_cast<size_t>(x)];
            // Leaves the pixel as it was, so a grid can be laid over earlier drawing.
            if (key == '.') continue;
            auto col = findColour(key);
            if (!col)
                _src->fail(n, std::string("unknown palette key '") + key + "' in column " +
                                  std::to_string(x + 1) + " of the row");
            c.set(b.gridX + x, b.gridY + y, *col);
        }
    }
    b.rows.clear();
    // Without this the next plain grid would still count as placed and land at the old offset.
    b.gridPlaced = false;
    b.gridX = b.gridY = 0;
}

void ArtParser::beginFrame(int line) {
    Block& b = *_block;
    if (b.kind != Kind::Sprite)
        _src->fail(line, "only sprites have frames ('" + b.name + "' is a " +
                             (b.kind == Kind::Part ? "part" : "tile") + ")");
    // The next `frame` line is what ends the frame before it; the last one is ended by endBlock.
    if (b.frames > 0) finishFrame();
    ++b.frames;
    // Each frame starts from what was drawn before the first `frame` line, not from the frame
    // before it. That base stays unchanged, because canvas() hands out `frame` once the count is
    // above zero. Without a base the frame's canvas is made when something is first drawn.
    if (b.base)
        b.frame = *b.base;
    else
        b.frame.reset();
}

void ArtParser::finishFrame() {
    Block& b = *_block;
    // `frames` counts from 1 and names from 0, so the first frame of `hero` is `hero_0`.
    std::string name = b.name + "_" + std::to_string(b.frames - 1);
    if (!b.frame && b.sized) b.frame = Canvas(b.width, b.height, b.wrapX);
    if (!b.frame)
        _src->fail(b.line, "frame " + name + " has no pixels: give the sprite's size or a grid");
    registerImage(b.line, name, *b.frame);
    exportImage(name, *b.frame);
    b.frame.reset();
}

// Gives the canvas that drawing goes to, the current frame's or the picture's own, and creates it
// on first use. The reference points into the open block, so it must not be kept past the end of
// the frame or block.
Canvas& ArtParser::canvas(int line, std::string_view op) {
    Block& b = *_block;
    std::optional<Canvas>& slot = b.frames > 0 ? b.frame : b.base;
    if (!slot) {
        if (!b.sized)
            _src->fail(line, TextSource::quote(op) + " needs the size of '" + b.name +
                                 "': give it on the sprite line (e.g. 16x20) or start with a "
                                 "whole grid");
        slot = Canvas(b.width, b.height, b.wrapX);
    }
    return *slot;
}

// Stores a copy under its name, with `_images` giving the index into `_drawable`. This happens
// when a picture is finished, which is why `draw` can reach neither the open picture nor one
// further down.
void ArtParser::registerImage(int line, const std::string& name, const Canvas& canvas) {
    if (_images.count(name)) _src->fail(line, "'" + name + "' is already defined");
    _images[name] = static_cast<int>(_drawable.size());
    _drawable.push_back(canvas);
}

// Must run while the block is open: pivot, properties, tile index and line are taken from it, so
// the frames of a sprite all carry the same ones.
void ArtParser::exportImage(const std::string& name, const Canvas& canvas) {
    const Block& b = *_block;
    SheetImage img;
    img.name = name;
    img.canvas = canvas;
    img.pivotX = b.pivotX;
    img.pivotY = b.pivotY;
    img.line = b.line;
    img.group = _groups;
    img.tileIndex = b.tileIndex;
    img.properties = b.properties;
    _sheet.images.push_back(std::move(img));
}

// Looks up the key given to a drawing directive. Unlike in a grid row, `.` has no special meaning
// here and is looked up like another key.
Rgba ArtParser::colour(int line, std::string_view key) const {
    if (key.size() != 1)
        _src->fail(line, "a palette key is one character, not '" + std::string(key) + "'");
    auto c = findColour(key[0]);
    if (!c) _src->fail(line, "unknown palette key '" + std::string(key) + "'");
    return *c;
}

void ArtParser::opFill(int line, const std::vector<std::string_view>& w) {
    if (w.size() != 2) _src->fail(line, "'fill' reads 'fill <key>'");
    Rgba c = colour(line, w[1]);
    Canvas& cv = canvas(line, "fill");
    for (int y = 0; y < cv.height(); ++y)
        for (int x = 0; x < cv.width(); ++x) cv.set(x, y, c);
}

void ArtParser::opRect(int line, const std::vector<std::string_view>& w) {
    if (w.size() != 6) _src->fail(line, "'rect' reads 'rect <x> <y> <width> <height> <key>'");
    int x0 = _src->integer(line, w[1], "x", -kMaxSize, kMaxSize);
    int y0 = _src->integer(line, w[2], "y", -kMaxSize, kMaxSize);
    int rw = _src->integer(line, w[3], "width", 1, kMaxSize);
    int rh = _src->integer(line, w[4], "height", 1, kMaxSize);
    Rgba c = colour(line, w[5]);
    Canvas& cv = canvas(line, "rect");
    // The far edges are left out: `rect 2 3 4 1 k` paints columns 2 to 5 of row 3.
    for (int y = y0; y < y0 + rh; ++y)
        for (int x = x0; x < x0 + rw; ++x) cv.set(x, y, c);
}

void ArtParser::opDisc(int line, const std::vector<std::string_view>& w, bool ring) {
    if (!ring && w.size() != 5)
        _src->fail(line, "'disc' reads 'disc <centre x> <centre y> <radius> <key>'");
    if (ring && w.size() != 6)
        _src->fail(line, "'ring' reads 'ring <centre x> <centre y> <radius> <width> <key>'");
    double cx = _src->number(line, w[1], "centre x", -kMaxSize, kMaxSize);
    double cy = _src->number(line, w[2], "centre y", -kMaxSize, kMaxSize);
    double r = _src->number(line, w[3], "radius", 0.5, kMaxSize);
    // A ring of radius 5 and width 2 has an inner radius of 3 and paints 3 < d <= 5. For a disc,
    // -1 lies below any distance, so the test on `inner` holds for each pixel.
    double inner = ring ? r - _src->number(line, w[4], "ring width", 0.5, r) : -1;
    Rgba c = colour(line, w[ring ? 5 : 4]);
    Canvas& cv = canvas(line, ring ? "ring" : "disc");
    // A pixel belongs to the shape when its centre does.
    for (int y = 0; y < cv.height(); ++y) {
        for (int x = 0; x < cv.width(); ++x) {
            // The half moves from the pixel's corner to its centre. `disc 8 8 1 k` paints four
            // pixels, columns and rows 7 and 8, whose centres lie about 0.71 away.
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            double d = std::sqrt(dx * dx + dy * dy);
            if (d <= r && d > inner) cv.set(x, y, c);
        }
    }
}

void ArtParser::opGradient(int line, const std::vector<std::string_view>& w) {
    if (w.size() < 5)
        _src->fail(line, "'gradient' reads 'gradient <first row> <last row> <key> <key>...'");
    int y0 = _src->integer(line, w[1], "first row", -kMaxSize, kMaxSize);
    // Taking `y0` as the lower limit rejects a last row above the first.
    int y1 = _src->integer(line, w[2], "last row", y0, kMaxSize);
    std::vector<Rgba> stops;
    for (size_t i = 3; i < w.size(); ++i) stops.push_back(colour(line, w[i]));
    Canvas& cv = canvas(line, "gradient");
    const double segments = static_cast<double>(stops.size() - 1);
    for (int y = y0; y <= y1; ++y) {
        // A gradient of one row would divide by zero; it takes the start of the first segment
        // instead.
        double t = y1 == y0 ? 0.0 : static_cast<double>(y - y0) / (y1 - y0);
        double s = t * segments;
        // On the last row s equals the number of segments, which would point past the last pair of
        // stops. The limit keeps the final pair, and f = 1 then picks the last colour. With three
        // keys over rows 0 to 8, row 2 has s = 0.5, so half of its pixels take the second colour,
        // and row 4 has s = 1, which is the second colour throughout.
        int i = std::min(static_cast<int>(s), static_cast<int>(stops.size()) - 2);
        double f = s - i;
        for (int x = 0; x < cv.width(); ++x)
            cv.set(x, y,
                   f > bayer(x, y) ? stops[static_cast<size_t>(i) + 1]
                                   : stops[static_cast<size_t>(i)]);
    }
}

// Fills from a wavy line down to the bottom of the picture. The line is the base row less the sum
// of the sine waves given.
void ArtParser::opHills(int line, const std::vector<std::string_view>& w) {
    if (w.size() < 4)
        _src->fail(line, "'hills' reads 'hills <key> <base row> <height>/<bumps>[/<phase>]...'");
    Rgba c = colour(line, w[1]);
    double base = _src->number(line, w[2], "base row", -kMaxSize, kMaxSize);
    Canvas& cv = canvas(line, "hills");
    struct Wave {
        double amplitude, cycles, phase;
    };
    std::vector<Wave> waves;
    for (size_t i = 3; i < w.size(); ++i) {
        std::string_view waveText = w[i];
        std::vector<std::string_view> parts;
        size_t start = 0;
        // Splits the wave at its slashes: `6/2/0.25` is a height of 6, two bumps across the
        // picture and a shift of a quarter of a cycle. The phase is 0 when left out.
        while (true) {
            size_t slash = waveText.find('/', start);
            parts.push_back(waveText.substr(
                start, slash == std::string_view::npos ? waveText.npos : slash - start));
            if (slash == std::string_view::npos) break;
            start = slash + 1;
        }
        if (parts.size() < 2 || parts.size() > 3)
            _src->fail(line, "hill wave '" + std::string(waveText) +
                                 "' is not <height>/<bumps> or <height>/<bumps>/<phase>");
        Wave wv{_src->number(line, parts[0], "hill height", -kMaxSize, kMaxSize),
                _src->number(line, parts[1], "hill bumps", 0, 1000),
                parts.size() == 3 ? _src->number(line, parts[2], "hill phase", -1000, 1000) : 0.0};
        // With a whole number of cycles the wave has the same height at x = width as at x = 0, so
        // the picture's edges meet.
        if (cv.wrapX() && wv.cycles != std::floor(wv.cycles))
            _src->fail(line, "hill bumps must be whole in a 'wrapx' picture so it tiles, not " +
                                 std::string(parts[1]));
        waves.push_back(wv);
    }
    for (int x = 0; x < cv.width(); ++x) {
        double top = base;
        // Subtracted because rows count downwards. `hills g 20 4/1` on a picture 16 wide has its
        // crest at x = 4, row 16, and its trough at x = 12, row 24.
        for (const Wave& wv : waves)
            top -= wv.amplitude *
                   std::sin(2 * std::numbers::pi * (wv.cycles * x / cv.width() + wv.phase));
        // A column whose top lies at or below the picture's height gets no pixels.
        for (int y = static_cast<int>(std::lround(top)); y < cv.height(); ++y) cv.set(x, y, c);
    }
}

void ArtParser::opDraw(int line, const std::vector<std::string_view>& w) {
    if (w.size() < 4 || w.size() > 6)
        _src->fail(line, "'draw' reads 'draw <picture> <x> <y> [flipx] [flipy]'");
    auto it = _images.find(std::string(w[1]));
    if (it == _images.end())
        _src->fail(line,
                   "'draw': no finished picture named '" + std::string(w[1]) + "' above this line");
    int x = _src->integer(line, w[2], "x", -kMaxSize, kMaxSize);
    int y = _src->integer(line, w[3], "y", -kMaxSize, kMaxSize);
    bool flipX = false, flipY = false;
    for (size_t i = 4; i < w.size(); ++i) {
        if (w[i] == "flipx")
            flipX = true;
        else if (w[i] == "flipy")
            flipY = true;
        else
            _src->fail(line, "unknown 'draw' option '" + std::string(w[i]) + "' (flipx, flipy)");
    }
    // Stays valid through the next line, since canvas() can create a canvas in the block but does
    // not touch `_drawable`.
    const Canvas& source = _drawable[static_cast<size_t>(it->second)];
    canvas(line, "draw").draw(source, x, y, flipX, flipY);
}

void ArtParser::opReplace(int line, const std::vector<std::string_view>& w) {
    if (w.size() != 3) _src->fail(line, "'replace' reads 'replace <key> <key>'");
    // Works on what has been drawn so far in this picture or frame; anything drawn afterwards
    // keeps its colours. In a frame it changes the frame's copy and not the shared base.
    canvas(line, "replace").replace(colour(line, w[1]), colour(line, w[2]));
}

}  // namespace gemhop::tools
