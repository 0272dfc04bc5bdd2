// A sprite sheet (art/<name>.sheet.json).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/DataError.h"
#include "engine/render/SpriteSheet.h"

// The string is built with an explicit length, so zero bytes inside the input reach the parser
// instead of cutting it short.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        gh::SpriteSheet::parse(std::string(reinterpret_cast<const char*>(data), size),
                               "art/fuzz.sheet.json");
    } catch (const gh::DataError&) {
    }
    return 0;
}
