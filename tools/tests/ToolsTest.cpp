/*
 * Runs the built art and sound tools as separate processes and checks their exit status, messages
 * and output files. Each test writes small sources into a folder of its own, runs a tool on them
 * through the shell, and reads the results back with stb_image, libsndfile or the JSON parser.
 * Tests of bad input list their cases in a table and share one check. The paths of the tools come
 * from the macros GEMHOP_ARTGEN and GEMHOP_SFXGEN, which the build must define.
 */
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sndfile.h>
#include <stb/stb_image.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// The result of one run. A status of -1 means that the tool could not be started or did not exit
// by itself; `output` holds stdout and stderr together.
struct ToolRun {
    int status = -1;
    std::string output;
};

// Runs a tool and waits for it to end. The tool and its arguments are put in single quotes, so
// that the shell passes on paths with spaces whole.
ToolRun run(const std::string& tool, const std::vector<fs::path>& args) {
    std::string command = "'" + tool + "'";
    for (const fs::path& a : args) command += " '" + a.string() + "'";
    // Error messages go to stderr, but popen reads only stdout, so the two are joined.
    command += " 2>&1";
    ToolRun r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
    int status = pclose(pipe);
    // A tool killed by a signal has no exit code. It counts as -1, so a crash can't pass for the
    // status 1 of a refused source.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Reads in binary, so that comparing two files compares their exact bytes. A file that can't be
// opened gives an empty string, which is why the tests assert the tool's status first.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A decoded picture with four bytes per pixel, row by row from the top.
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // Gives the pixel as ints, so that a failed comparison prints numbers. x and y must lie inside
    // the picture, as nothing checks them here.
    std::vector<int> at(int x, int y) const {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Asks for four channels whatever the file holds, so that `at` can count on them. If loading
// fails, `rgba` stays empty.
Image loadPng(const fs::path& path) {
    Image img;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &channels, 4);
    if (data) {
        img.rgba.assign(data, data + static_cast<size_t>(img.width) * img.height * 4);
        stbi_image_free(data);
    }
    return img;
}

struct Sound {
    SF_INFO info{};
    std::vector<float> samples;
    // Loudness between two times in seconds, as the root of the mean square. The end is cut to the
    // samples there are, and an empty stretch gives 0. Times are turned into sample indices by the
    // rate alone, which is right for one channel.
    double rms(double from, double to) const {
        double sum = 0;
        size_t a = static_cast<size_t>(from * info.samplerate);
        size_t b = std::min(samples.size(), static_cast<size_t>(to * info.samplerate));
        for (size_t i = a; i < b; ++i) sum += samples[i] * samples[i];
        return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0;
    }
};

// Reads Ogg Vorbis as well as WAV, since libsndfile recognises the format by the file's content.
// For that `info` has to start zeroed, as it does in Sound. If the file can't be opened, there are
// 0 frames and no samples.
Sound loadWav(const fs::path& path) {
    Sound s;
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &s.info);
    if (!f) return s;
    s.samples.resize(static_cast<size_t>(s.info.frames * s.info.channels));
    sf_readf_float(f, s.samples.data(), s.info.frames);
    sf_close(f);
    return s;
}

struct BadSource {
    const char* file;
    const char* text;
    int line;
    const char* message;
};

// Gives each test an empty folder `dir`, with a subfolder `out` for results, and removes it
// afterwards.
class ToolsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests that run at the same time out of each
        // other's files. Anything left in the folder by an earlier run is cleared first, or the
        // checks that nothing was written could fail.
        dir = fs::path(::testing::TempDir()) /
              ("gemhop_tools_" + std::string(info->name()) + "_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "out");
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a tool reads it.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    void expectAllRejected(const std::string& tool, std::span<const BadSource> cases,
                           const std::string& outSuffix = "");

    fs::path dir;
};

// Status 1 is the tools' answer to a bad source. Comparing with exactly 1 also rules out the usage
// error 2 and a crash, which counts as -1.
void expectRejected(const std::string& tool, const fs::path& source, const fs::path& out,
                    const BadSource& c) {
    SCOPED_TRACE(c.file);
    ToolRun r = run(tool, {source, out});
    EXPECT_EQ(r.status, 1) << r.output;
    std::string where = source.string() + (c.line > 0 ? ":" + std::to_string(c.line) : "") + ": ";
    EXPECT_NE(r.output.find(where), std::string::npos)
        << "expected " << where << " in " << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
}

// Each case's source, written to the test's folder, is refused naming its file and line, and
// the tool writes nothing.
void ToolsTest::expectAllRejected(const std::string& tool, std::span<const BadSource> cases,
                                  const std::string& outSuffix) {
    for (const BadSource& c : cases) {
        // The output's name comes from the case's file, so a file left by one case isn't blamed on
        // another.
        fs::path out = dir / "out" / (std::string(c.file) + outSuffix);
        expectRejected(tool, write(c.file, c.text), out, c);
        EXPECT_FALSE(fs::exists(out)) << c.file << ": a rejected source must write nothing";
    }
}

TEST_F(ToolsTest, ArtgenRejectsBadSourcesNamingFileAndLine) {
    const BadSource cases[] = {
        {"key.art", "palette\n  k #000000\nsprite a\n  kk\n  kz\n", 5,
         "unknown palette key 'z' in column 2"},
        {"ragged.art", "palette\n  k 000000\nsprite a\n  kkk\n  kk\n", 5,
         "grid row is 2 pixels wide, the first row of this grid is 3"},
        {"colour.art", "palette\n  k #12345g\n", 2, "is not hex rrggbb or rrggbbaa"},
        {"dupkey.art", "palette\n  k 000000\n  k ffffff\n", 3, "is already defined at"},
        {"rows.art", "palette\n  k 000000\nsprite a 2x3\n  kk\n  kk\n", 4, "grid has 2 rows"},
        {"spacey.art", "palette\n  k 000000\nsprite a\n  k. .k\n", 4, "grid rows have no spaces"},
        {"directive.art", "sprit a 2x2\n", 1, "unknown directive 'sprit'"},
        {"draw.art", "sprite a 2x2\n  draw b 0 0\n", 2, "no finished picture named 'b'"},
        {"size.art", "palette\n  k 000000\nsprite a\n  fill k\n", 4, "needs the size of 'a'"},
        {"pivot.art", "sprite a 2x2 pivot 0.5\n", 1, "'pivot' takes two numbers"},
        {"notile.art", "tile 0 grass\n", 1, "needs a 'tileset' line first"},
        {"duptile.art", "tileset 2x2 columns 2\ntile 1 a\ntile 1 b\n", 3,
         "tile 1 is already defined at line 2"},
        {"tilesprite.art", "tileset 2x2 columns 2\nsprite a 2x2\n", 2, "holds tiles only"},
        {"dupname.art", "sprite a 1x1\nsprite a 1x1\n", 2, "'a' is already defined"},
        {"frames.art", "sprite a 1x1\nframe\nframe\nsprite a_1 1x1\n", 4,
         "'a_1' is already defined"},
        {"empty.art", "# nothing here\n", 0, "defines no sprites or tiles"},
    };
    expectAllRejected(GEMHOP_ARTGEN, cases);
    // Checked on its own, because expectAllRejected would write the file that has to be missing.
    // The output folder already exists here, so its absence isn't tested.
    BadSource missing{"missing.art", "", 0, "cannot read the file"};
    expectRejected(GEMHOP_ARTGEN, dir / "missing.art", dir / "out", missing);
}

// The sheet is a single row of pictures in the order of the source, with the two frames of 'hero'
// named hero_0 and hero_1. The two parts can be drawn into sprites but get no entry of their own.
TEST_F(ToolsTest, ArtgenWritesSheetWithFramesPartsAndPivots) {
    fs::path src =
        write("hero.art", R"(# frames start from the picture drawn before the first 'frame'
pixelsPerUnit 32
palette
  k #102030   outline
  y #ffd00080 glass

part eye 2x1
  kk

part arrow
  k.y

sprite hero 4x3 pivot 0.5 0
rect 0 0 4 3 y
frame
  draw eye 0 0
frame
  draw eye 2 2

sprite dot
  k

sprite flipped 3x1
  draw arrow 0 0 flipx
)");
    ToolRun r = run(GEMHOP_ARTGEN, {src, dir / "out"});
    ASSERT_EQ(r.status, 0) << r.output;

    auto sheet = nlohmann::json::parse(readText(dir / "out" / "hero.sheet.json"));
    EXPECT_EQ(sheet["image"], "hero.png");
    EXPECT_EQ(sheet["pixelsPerUnit"], 32);
    // The JSON library keeps an object's keys sorted, so the names come out in alphabetical order,
    // not in that of the source.
    std::vector<std::string> names;
    for (auto& [name, _] : sheet["sprites"].items()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"dot", "flipped", "hero_0", "hero_1"}))
        << "parts are not exported";
    // Frames of a sprite sit side by side, one pixel apart.
    EXPECT_EQ(sheet["sprites"]["hero_0"]["rect"], nlohmann::json({0, 0, 4, 3}));
    // hero_0 takes columns 0 to 3 and column 4 is the gap, so hero_1 starts at 5. In the same way
    // 'dot' lands on 10 and 'flipped' on 12, which makes the picture 12 + 3 = 15 wide.
    EXPECT_EQ(sheet["sprites"]["hero_1"]["rect"], nlohmann::json({5, 0, 4, 3}));
    EXPECT_EQ(sheet["sprites"]["dot"]["rect"], nlohmann::json({10, 0, 1, 1}));
    EXPECT_EQ(sheet["sprites"]["flipped"]["rect"], nlohmann::json({12, 0, 3, 1}));
    EXPECT_EQ(sheet["sprites"]["hero_1"]["pivot"], nlohmann::json({0.5, 0.0}));
    // A sprite without a pivot gets its centre.
    EXPECT_EQ(sheet["sprites"]["dot"]["pivot"], nlohmann::json({0.5, 0.5}));

    Image png = loadPng(dir / "out" / "hero.png");
    ASSERT_EQ(png.width, 15);
    ASSERT_EQ(png.height, 3);
    // Six hex digits give an opaque colour, and the last two of eight are the alpha, which must
    // reach the PNG unchanged.
    const std::vector<int> k{0x10, 0x20, 0x30, 255}, y{0xff, 0xd0, 0x00, 0x80}, none{0, 0, 0, 0};
    EXPECT_EQ(png.at(0, 0), k);     // hero_0: eye over the base
    EXPECT_EQ(png.at(0, 2), y);     // hero_0: base alone
    EXPECT_EQ(png.at(5, 0), y);     // hero_1 starts from the base, not from hero_0
    // hero_1 starts at column 5 and draws the eye at 2,2, which makes 7,2 in the sheet.
    EXPECT_EQ(png.at(7, 2), k);     // hero_1: eye moved
    EXPECT_EQ(png.at(4, 0), none);  // the gap
    EXPECT_EQ(png.at(10, 0), k);
    EXPECT_EQ(png.at(12, 0), y);  // flipped arrow: y.k
    EXPECT_EQ(png.at(13, 0), none);
    EXPECT_EQ(png.at(14, 0), k);
}

// Covers drawing that wraps round a sprite's edge, gradients, discs and swapping one colour for
// another. The sprites sit at columns 0, 5 and 7, each one pixel after the last.
TEST_F(ToolsTest, ArtgenShapesWrapAndBlend) {
    fs::path src = write("shapes.art", R"(palette
  a #ff0000
  b #0000ff
part dot 2x1
  aa
sprite strip 4x2 wrapx
  fill b
  draw dot 3 0
sprite fade 1x5
  gradient 0 4 a b
sprite round 4x4
  disc 2 2 2 a
  replace a b
)");
    ToolRun r = run(GEMHOP_ARTGEN, {src, dir / "out"});
    ASSERT_EQ(r.status, 0) << r.output;
    auto sheet = nlohmann::json::parse(readText(dir / "out" / "shapes.sheet.json"));
    // Asserted rather than expected, since the pixel checks below count on these positions.
    ASSERT_EQ(sheet["sprites"]["fade"]["rect"], nlohmann::json({5, 0, 1, 5}));
    ASSERT_EQ(sheet["sprites"]["round"]["rect"], nlohmann::json({7, 0, 4, 4}));
    Image png = loadPng(dir / "out" / "shapes.png");
    const std::vector<int> a{255, 0, 0, 255}, b{0, 0, 255, 255}, none{0, 0, 0, 0};
    EXPECT_EQ(png.at(3, 0), a);  // the dot runs off the right edge...
    EXPECT_EQ(png.at(0, 0), a);  // ...and comes back on the left
    EXPECT_EQ(png.at(1, 0), b);
    EXPECT_EQ(png.at(5, 0), a);  // a gradient starts and ends on its keys
    EXPECT_EQ(png.at(5, 4), b);
    // The disc has its centre at 2,2 and radius 2. The corner pixel's centre, 0.5,0.5, is about
    // 2.12 away and stays empty; that of its right neighbour, 1.5,0.5, is about 1.58 away and is
    // filled. The filled pixels are blue because 'replace' has turned a into b.
    EXPECT_EQ(png.at(7, 0), none);  // a corner's centre lies outside the circle
    EXPECT_EQ(png.at(8, 0), b);
    EXPECT_EQ(png.at(7, 1), b);
}

// The source gives its tiles in the order 0, 3, 2 and leaves out 1. The highest index decides the
// size: four tiles in two columns make two rows, so the picture is 8 x 8.
TEST_F(ToolsTest, ArtgenWritesTiledTilesetOnItsGrid) {
    fs::path src = write("ground.art", R"(tileset 4x4 columns 2
palette
  g #00ff00
tile 0 grass solid
  fill g
tile 3 spike damage=2 oneway
  rect 0 2 4 2 g
tile 2 plank solid
  rect 1 0 3 2 g
)");
    ToolRun r = run(GEMHOP_ARTGEN, {src, dir / "out"});
    ASSERT_EQ(r.status, 0) << r.output;

    auto tsj = nlohmann::json::parse(readText(dir / "out" / "ground.tsj"));
    EXPECT_EQ(tsj["type"], "tileset");
    EXPECT_EQ(tsj["name"], "ground");
    EXPECT_EQ(tsj["image"], "ground.png");
    EXPECT_EQ(tsj["imagewidth"], 8);
    EXPECT_EQ(tsj["imageheight"], 8);
    EXPECT_EQ(tsj["tilewidth"], 4);
    EXPECT_EQ(tsj["tileheight"], 4);
    EXPECT_EQ(tsj["columns"], 2);
    EXPECT_EQ(tsj["tilecount"], 4);
    EXPECT_EQ(tsj["margin"], 0);
    EXPECT_EQ(tsj["spacing"], 0);
    // Tiles are listed by index, and tile 1 has no entry. The solid tile 0 is filled completely
    // and needs no collision shape, while the solid plank covers only part of its tile and gets
    // the rectangle that was drawn, 3 x 2 at 1,0. The spike isn't solid, so it has no shape
    // either.
    EXPECT_EQ(tsj["tiles"], nlohmann::json::parse(R"([
        {"id": 0, "properties": [{"name": "solid", "type": "bool", "value": true}]},
        {"id": 2, "properties": [{"name": "solid", "type": "bool", "value": true}],
         "objectgroup": {"type": "objectgroup", "draworder": "index", "objects": [
           {"id": 1, "x": 1, "y": 0, "width": 3, "height": 2, "rotation": 0, "visible": true}]}},
        {"id": 3, "properties": [{"name": "damage", "type": "int", "value": 2},
                                 {"name": "oneway", "type": "bool", "value": true}]}])"));

    auto sheet = nlohmann::json::parse(readText(dir / "out" / "ground.sheet.json"));
    // Index 3 in two columns is column 1 of row 1, which is 4,4 in pixels.
    EXPECT_EQ(sheet["sprites"]["spike"]["rect"], nlohmann::json({4, 4, 4, 4}));

    Image png = loadPng(dir / "out" / "ground.png");
    ASSERT_EQ(png.width, 8);
    ASSERT_EQ(png.height, 8);
    EXPECT_EQ(png.at(3, 3), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(png.at(4, 0)[3], 0);  // tile 1 was never drawn
    // This is 1,1 inside the spike's tile, above its rectangle, which starts at row 2. The next
    // check looks one row lower and finds it.
    EXPECT_EQ(png.at(5, 5)[3], 0);
    EXPECT_EQ(png.at(5, 6)[3], 255);
}

// A theme redraws a base tileset: its colours and pictures replace the base's where the base
// uses them, and every tile keeps its index, options and collision rectangle.
TEST_F(ToolsTest, ArtgenThemeRedrawsItsBaseKeepingEveryTile) {
    // The base takes black from this separate palette file, so the theme has to find two files
    // beside it through its base.
    write("base.pal", "k #000000\n");
    write("ground.art", R"(tileset 4x4 columns 2
palette base.pal
palette
  g #00ff00
  d #804000
part top 4x1
  gggg
tile 0 grass solid
  fill d
  draw top 0 0
tile 1 plank solid oneway
  rect 0 0 4 2 d
  draw top 0 0
tile 3 flower
  rect 1 2 2 2 g
)");
    fs::path theme = write("ground_snow.art", R"(# the same ground under snow
theme ground.art
palette
  g #ffffff
  s #c0e0ff
part flake 1x1
  s
part top 4x1
  gsgs
tile 3 flower
  draw flake 0 3
)");
    ToolRun r = run(GEMHOP_ARTGEN, {theme, dir / "out"});
    ASSERT_EQ(r.status, 0) << r.output;
    // The base is rendered too, only to compare its tiles with the theme's. This comes second, so
    // the theme can't have relied on the base's output.
    ASSERT_EQ(run(GEMHOP_ARTGEN, {dir / "ground.art", dir / "out"}).status, 0);

    auto tsj = nlohmann::json::parse(readText(dir / "out" / "ground_snow.tsj"));
    auto base = nlohmann::json::parse(readText(dir / "out" / "ground.tsj"));
    EXPECT_EQ(tsj["name"], "ground_snow");
    EXPECT_EQ(tsj["image"], "ground_snow.png");
    // Comparing the whole array covers indices, properties and collision shapes at once.
    EXPECT_EQ(tsj["tiles"], base["tiles"]) << "the same properties and collision rectangles";
    EXPECT_EQ(tsj["tilecount"], base["tilecount"]);

    Image png = loadPng(dir / "out" / "ground_snow.png");
    const std::vector<int> white{255, 255, 255, 255}, ice{0xc0, 0xe0, 0xff, 255},
        earth{0x80, 0x40, 0, 255}, none{0, 0, 0, 0};
    // The theme gives no drawing for tile 0. The base's drawing runs again with the theme's 'top',
    // whose row "gsgs" puts white at 0 and ice at 1, over the brown the theme doesn't redefine.
    EXPECT_EQ(png.at(0, 0), white) << "the base's tile draws the theme's part";
    EXPECT_EQ(png.at(1, 0), ice);
    EXPECT_EQ(png.at(0, 1), earth) << "colours the theme leaves alone stay the base's";
    EXPECT_EQ(png.at(5, 0), ice) << "tile 1 takes the theme's part too";
    // Tile 3 starts at 4,4, and the flake drawn at 0,3 inside it lands on 4,7. The base's flower
    // would fill 5,6, so that pixel shows whether the two drawings were mixed.
    EXPECT_EQ(png.at(4, 7), ice) << "the theme's own tile 3";
    EXPECT_EQ(png.at(5, 6), none) << "not the base's drawing of it";
}

// A theme may change how a tile looks but not how the game sees it: index, options, collision
// shape and layout have to stay as they are in the base.
TEST_F(ToolsTest, ArtgenRejectsThemesThatChangeTheirBase) {
    write("base.art",
          "tileset 4x4 columns 2\npalette\n  g #00ff00\n"
          "tile 0 plank solid\n  rect 0 0 4 2 g\ntile 1 grass solid\n  fill g\n");
    write("art.art", "palette\n  g #00ff00\nsprite a 2x2\n  fill g\n");
    // Valid by itself. It is here for themed.art, which must be refused for building on another
    // theme.
    write("nested.art", "theme base.art\n");
    const BadSource cases[] = {
        {"late.art", "palette\n  g #00ff00\ntheme base.art\n", 3, "'theme' must be the first"},
        {"nobase.art", "theme missing.art\n", 1, "does not exist"},
        {"options.art", "theme base.art\ntile 0 plank\n  fill g\n", 2,
         "keeps each tile's index and options"},
        {"shape.art", "theme base.art\ntile 0 plank solid\n  rect 0 0 4 3 g\n", 1,
         "tile 0 'plank' collides over 0,0 4x3, in base.art over 0,0 4x2"},
        {"fill.art", "theme base.art\ntile 1 grass solid\n  rect 0 0 4 3 g\n", 1,
         "collides over 0,0 4x3, in base.art over the whole tile"},
        {"added.art", "theme base.art\ntile 2 rock\n  fill g\n", 2, "has no tile 'rock'"},
        {"kind.art", "theme base.art\npart grass 4x4\n", 2, "'grass' is a tile in base.art:6"},
        {"twice.art", "theme art.art\nsprite a 2x2\nsprite a 2x2\n", 3,
         "'a' is already replaced at line 2"},
        {"layout.art", "theme base.art\ntileset 2x2 columns 2\n", 2, "keeps its base's layout"},
        {"themed.art", "theme nested.art\n", 1, "nested.art is a theme itself"},
    };
    expectAllRejected(GEMHOP_ARTGEN, cases);
}

TEST_F(ToolsTest, SfxgenRejectsBadSourcesNamingFileAndLine) {
    const BadSource cases[] = {
        {"param.sfx", "wave square\nfrequncy 440\n", 2, "unknown parameter 'frequncy'"},
        {"range.sfx", "volume 3\n", 1, "volume must be between 0 and 1"},
        {"wave.sfx", "wave sawtooth\n", 1, "unknown wave 'sawtooth'"},
        {"twice.sfx", "duty 0.5\nlayer\nduty 0.2\nduty 0.3\n", 4, "'duty' is given twice"},
        {"nolength.sfx", "attack 0\nsustain 0\ndecay 0\n", 0, "a layer has no length"},
        {"voice.score", "voice a square\nb: C4 4\n", 2, "no voice named 'b'"},
        {"bar.score", "voice a square\na: C4 4 D4 8 |\n", 2,
         "bar line: 'a' is 1.5 beats into bar 1"},
        {"note.score", "voice a square\na: H4 4\n", 2, "'H4' is not a note"},
        {"octave.score", "voice a square\na: C 4\n", 2, "'C' is not a note"},
        {"length.score", "voice a square\na: 4\n", 2, "length '4' does not follow a note"},
        {"unequal.score", "voice a square\nvoice b saw\na: C4 1 |\nb: C4 2\n", 4,
         "in a loop every voice lasts as long"},
        {"bars.score", "voice a square\na: C4 2 C4 4\n", 2, "a loop must last whole bars"},
        {"repeat.score", "voice a square\na: [ C4 4\na: D4 4\n", 2, "'[' is never closed"},
        {"param.score", "voice a square volume=2\n", 1, "volume must be between 0 and 1"},
        {"drum.score", "voice d drums\nd: k x\n", 2, "unknown drum 'x'"},
        {"empty.score", "tempo 100\n", 0, "has no notes"},
        {"rate.score", "rate 4000\nvoice a square\na: C4 1\n", 1,
         "rate (samples a second) must be between 8000 and 48000"},
        {"format.score", "format mp3\nvoice a square\na: C4 1\n", 1,
         "'format' is 'wav' or 'ogg', not 'mp3'"},
        {"named.score", "tempo 90\nformat ogg\nvoice a square\na: C4 1\n", 2,
         "writes a .ogg file, not 'named.score.wav'"},
        {"slow.score", "tempo 20\nvoice a square\na: [ C4 1 ]x60\n", 3,
         "lasts 720 seconds at tempo 20; at most 600"},
    };
    // The suffix gives each output the name of a WAV file, which is what named.score needs: it
    // asks for Ogg and must refuse 'named.score.wav'.
    expectAllRejected(GEMHOP_SFXGEN, cases, ".wav");
}

// The noise lasts 0.1 s and the sine follows from 0.1 s to 0.2 s, so the two layers don't overlap
// and each can be measured alone.
TEST_F(ToolsTest, SfxgenRendersLayeredEffectReproducibly) {
    fs::path src = write("hit.sfx", R"(wave noise
frequency 1000
sustain 0.05
decay 0.05
layer          # a tone that starts later and sets the length
wave sine
delay 0.1
sustain 0.1
decay 0
)");
    // Two runs of the same source must give the same bytes.
    ASSERT_EQ(run(GEMHOP_SFXGEN, {src, dir / "a.wav"}).status, 0);
    ASSERT_EQ(run(GEMHOP_SFXGEN, {src, dir / "b.wav"}).status, 0);
    EXPECT_EQ(readText(dir / "a.wav"), readText(dir / "b.wav")) << "noise must be seeded";

    Sound s = loadWav(dir / "a.wav");
    EXPECT_EQ(s.info.samplerate, 44100);
    EXPECT_EQ(s.info.channels, 1);
    EXPECT_EQ(s.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(s.info.frames, 8820);  // 0.1 s delay + 0.1 s tone
    EXPECT_GT(s.rms(0.0, 0.05), 0.05);
    // A full sine at the default volume of 0.5 has an rms of about 0.35, well over the limit.
    EXPECT_GT(s.rms(0.12, 0.18), 0.2);
}

// Renders the same notes as a loop and as a jingle to compare what becomes of the tail. Eight
// beats of half a second make 4 s; the note starts at 3.5 s and its release of 0.4 s runs past the
// end.
TEST_F(ToolsTest, SfxgenLoopIsWholeBarsWithTheTailWrapped) {
    // Two bars at 120 beats a minute; the one note, on the last beat, rings past the end.
    const std::string notes = R"(tempo 120
voice v square release=0.4 volume=0.5
v: r 1 | r 2. C5 4 |
)";
    fs::path loop = write("loop.score", notes);
    ASSERT_EQ(run(GEMHOP_SFXGEN, {loop, dir / "loop.wav"}).status, 0);
    Sound s = loadWav(dir / "loop.wav");
    EXPECT_EQ(s.info.frames, 4 * 44100);
    EXPECT_GT(s.rms(0.0, 0.2), 0.01) << "the note's release continues at the start";
    // Exactly 0, since nothing sounds there and silence must stay silence through mixing and
    // writing.
    EXPECT_EQ(s.rms(1.0, 3.0), 0.0);
    EXPECT_GT(s.rms(3.6, 3.9), 0.1);

    fs::path jingle = write("jingle.score", "loop off\n" + notes);
    ASSERT_EQ(run(GEMHOP_SFXGEN, {jingle, dir / "jingle.wav"}).status, 0);
    Sound j = loadWav(dir / "jingle.wav");
    EXPECT_GT(j.info.frames, 4 * 44100) << "a jingle lets its last note fade";
    // The note is over by 4 s and its release takes 0.4 s more, so 4.5 s leaves a little room.
    EXPECT_LT(j.info.frames, 4.5 * 44100);
    // In a jingle nothing is folded back, so the opening rests stay empty.
    EXPECT_EQ(j.rms(0.0, 0.2), 0.0);
    EXPECT_NEAR(j.samples.back(), 0.0f, 1e-3);
}

// The two voices take turns, so each can be heard alone: the triangle fills the first bar, then
// the toms come at 2 s and 2.5 s and the crash at 3 s.
TEST_F(ToolsTest, SfxgenScoreRendersAtItsOwnRate) {
    // Two bars at 120 beats a minute: 4 s whatever the rate, the drums (toms, crash) included.
    fs::path src = write("rate.score", R"(rate 22050
voice a triangle
voice d drums volume=0.5
a: C4 1 | r 1 |
d: r 1 | t 4 t c 2 |
)");
    ToolRun r = run(GEMHOP_SFXGEN, {src, dir / "rate.wav"});
    ASSERT_EQ(r.status, 0) << r.output;
    Sound s = loadWav(dir / "rate.wav");
    EXPECT_EQ(s.info.samplerate, 22050);
    EXPECT_EQ(s.info.frames, 4 * 22050);
    EXPECT_GT(s.rms(0.2, 1.6), 0.05);
    EXPECT_GT(s.rms(2.0, 2.3), 0.05) << "tom";
    // The crash takes a little over a second to die away, so it still sounds here, though much
    // quieter than at its start.
    EXPECT_GT(s.rms(3.3, 3.9), 0.01) << "the crash rings on";
}

// Renders one score both ways and compares the samples. Vorbis is lossy, so they can't be equal,
// but the error must stay below a tenth of the music's own level.
TEST_F(ToolsTest, SfxgenEncodesOggReproduciblyAndCloseToTheWav) {
    const std::string notes = R"(tempo 120
rate 22050
voice a square duty=0.25 volume=0.3 release=0.4
voice d drums volume=0.4
a: C5 8 E5 G5 C6 B4 4 G4 | E5 2. r 8 G5 8 |
d: [ k 8 h s h ]x4 |
)";
    fs::path wav = write("song.score", notes);
    // The format line goes in front, so the notes of the two sources are the same.
    fs::path ogg = write("song_ogg.score", "format ogg\n" + notes);
    ASSERT_EQ(run(GEMHOP_SFXGEN, {wav, dir / "song.wav"}).status, 0);
    ToolRun r = run(GEMHOP_SFXGEN, {ogg, dir / "a.ogg"});
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(run(GEMHOP_SFXGEN, {ogg, dir / "b.ogg"}).status, 0);
    EXPECT_EQ(readText(dir / "a.ogg"), readText(dir / "b.ogg")) << "the stream must not vary";

    Sound w = loadWav(dir / "song.wav");
    Sound o = loadWav(dir / "a.ogg");
    EXPECT_EQ(o.info.format, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    EXPECT_EQ(o.info.samplerate, 22050);
    // Also needed by the loop below, which uses one index for both sounds.
    ASSERT_EQ(o.info.frames, w.info.frames) << "a loop keeps its exact length";
    double error = 0;
    for (size_t i = 0; i < w.samples.size(); ++i)
        error += (o.samples[i] - w.samples[i]) * (o.samples[i] - w.samples[i]);
    error = std::sqrt(error / static_cast<double>(w.samples.size()));
    EXPECT_LT(error, 0.1 * w.rms(0, 4)) << "the loop's start and end included";
}

// At tempo 60 a beat lasts one second, so beats and seconds are the same number. Voice b fills its
// bar with 0.75 + 0.25 beats, three triplet eighths that make 1 beat and three triplet quarters
// that make 2.
TEST_F(ToolsTest, SfxgenRepeatsAndLengthsKeepTime) {
    // Repeats, dotted notes and triplets all add up to one 4/4 bar, or the bar line would fail.
    fs::path src = write("time.score", R"(tempo 60
voice a triangle
voice b square
a: [ C4 4 ]x4 |
b: C4 8. D4 16 E4 8t E4 E4 F4 4t F4 F4 |
)");
    ToolRun r = run(GEMHOP_SFXGEN, {src, dir / "time.wav"});
    ASSERT_EQ(r.status, 0) << r.output;
    Sound s = loadWav(dir / "time.wav");
    EXPECT_EQ(s.info.frames, 4 * 44100);
    // Each beat starts a new note in voice a, so there must be sound shortly after every one of
    // the four.
    for (double beat : {0.0, 1.0, 2.0, 3.0}) EXPECT_GT(s.rms(beat + 0.1, beat + 0.3), 0.05) << beat;
}

}  // namespace
