// gemhop-artgen: turns one .art pixel-art source into a PNG sheet, its sheet description and,
// for a tileset, a Tiled tileset. Format: tools/README.md.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/artgen/ArtParser.h"
#include "tools/artgen/SheetWriter.h"
#include "tools/common/TextSource.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gemhop-artgen <source.art> <output folder>\n");
        return 2;
    }
    try {
        const std::filesystem::path source = argv[1];
        gemhop::tools::TextSource text = gemhop::tools::TextSource::load(source);
        gemhop::tools::ArtParser parser(text, source.stem().string(),
                                        source.parent_path().string());
        gemhop::tools::SheetWriter::write(parser.parse(), argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
