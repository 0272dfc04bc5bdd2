// An input script (the --input file).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/DataError.h"
#include "engine/input/InputScript.h"

// A DataError is an accepted outcome for malformed input; another exception type would escape and
// end the run as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        gh::InputScript::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    } catch (const gh::DataError&) {
    }
    return 0;
}
