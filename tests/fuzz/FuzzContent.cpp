/*
 * Builds the shared fixture on the first call to get(): the built content is copied into a new
 * temporary folder and a headless runtime is opened on that copy. Targets then use write() to put
 * their input at an ordinary content path before loading it.
 */
#include "tests/fuzz/FuzzContent.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "game/GameTypes.h"

namespace fs = std::filesystem;

namespace gh::fuzz {

FuzzContent& FuzzContent::get() {
    static FuzzContent content;
    return content;
}

FuzzContent::FuzzContent() {
    std::string pattern = (fs::temp_directory_path() / "gemhop-fuzz-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern names the real folder after this call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    dir_ = pattern;
    fs::copy(GEMHOP_BUILT_CONTENT, dir_, fs::copy_options::recursive);

    Runtime::Options o;
    o.content = dir_;
    o.headless = true;
    GameRuntime::Setup setup;
    setup.quiet = true;
    game_ = std::make_unique<GameRuntime>(o, gemhop::gameHooks(), setup);
    // The copy is gone when the fuzzer exits, however it ends.
    static const fs::path dir = dir_;
    // Registered before the constructor finishes, so at a normal exit the runtime is destroyed
    // before its folder is removed.
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(dir, ec);
    });
}

FuzzContent::~FuzzContent() = default;

void FuzzContent::write(const std::string& contentPath, const std::string& text) const {
    const fs::path file = dir_ / contentPath;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace gh::fuzz
