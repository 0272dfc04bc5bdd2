// gemhop-shrink: makes a screenshot small for the README. Every block of factor × factor pixels
// becomes their average, and the picture is written opaque at zlib's best compression, so the
// same frame always gives the same file (scripts/screenshots).
#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace {

unsigned char* compressBest(unsigned char* data, int length, int* outLength, int) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (out &&
        compress2(out, &size, data, static_cast<uLong>(length), Z_BEST_COMPRESSION) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
    return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS compressBest
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

int main(int argc, char** argv) {
    int factor = 0;
    const char* f = argc == 4 ? argv[1] : "";
    const auto [end, ec] = std::from_chars(f, f + std::strlen(f), factor);
    if (argc != 4 || ec != std::errc() || *end || factor < 1 || factor > 16) {
        std::fprintf(stderr, "usage: gemhop-shrink <factor 1..16> <in.png> <out.png>\n");
        return 2;
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* in = stbi_load(argv[2], &w, &h, &channels, 3);
    if (!in) {
        std::fprintf(stderr, "gemhop-shrink: %s: %s\n", argv[2], stbi_failure_reason());
        return 1;
    }
    // A ragged edge of fewer than factor pixels is cut off rather than averaged short.
    const int ow = w / factor, oh = h / factor;
    if (ow == 0 || oh == 0) {
        std::fprintf(stderr, "gemhop-shrink: %s: %dx%d is smaller than %d pixels\n", argv[2], w, h,
                     factor);
        stbi_image_free(in);
        return 1;
    }
    std::vector<unsigned char> out(static_cast<size_t>(ow) * oh * 3);
    const int area = factor * factor;
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum +=
                            in[((static_cast<size_t>(y) * factor + dy) * w + x * factor + dx) * 3 +
                               c];
                out[(static_cast<size_t>(y) * ow + x) * 3 + c] =
                    static_cast<unsigned char>((sum + area / 2) / area);
            }
    stbi_image_free(in);
    if (!stbi_write_png(argv[3], ow, oh, 3, out.data(), ow * 3)) {
        std::fprintf(stderr, "gemhop-shrink: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
