#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/GameRuntime.h"
#include "engine/core/Runtime.h"

namespace gh {

// The command line of the game:
//   gemhop [--scene NAME] [--content DIR] [--data-dir DIR] [--headless] [--frames N]
//          [--fixed-dt SECONDS] [--seed N] [--input FILE] [--record FILE] [--dump FILE]
//          [--screenshot FILE] [--ads MODE] [--debug-draw] [--fullscreen] [--help]
struct ProgramOptions {
    std::string scene;  // empty: project.json "firstScene"
    std::filesystem::path content;
    std::filesystem::path dataDir;
    bool headless = false;
    std::optional<long> frames;
    std::optional<float> fixedDt;
    uint64_t seed = 1;
    std::filesystem::path inputScript, recordFile, dumpFile, screenshotFile;
    std::string ads = "ready";
    // Given on the command line, so a replayed recording's own seed or mode gives way.
    bool seedGiven = false, adsGiven = false;
    bool debugDraw = false;
    bool fullscreen = false;
    bool help = false;
};

// A bad command line: the program prints it with the usage and exits with status 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

ProgramOptions parseProgramOptions(int argc, const char* const* argv);
const char* programUsage();
// The usage, the controls and the scenes of a content folder (for --help).
std::string programHelp(const std::filesystem::path& content);
// The scenes of a content folder, by name, sorted.
std::vector<std::string> sceneNames(const std::filesystem::path& content);

// The store of the program's own settings in the data folder (the window's size, place and
// full-screen state, the sound volumes; see ProgramSettings), apart from the progress store: a
// new game deletes every progress key and never touches these.
inline constexpr const char* kProgramSettingsFile = "settings.db";

// Runs the game to the end; returns the process exit status (0, or 1 for a scene or store
// that cannot be loaded).
int runProgram(const ProgramOptions& options, const GameHooks& game);

// The JSON state snapshot of --dump: scene, frame, scaled time, time scale, every object with
// its components' registered fields, and what the services add (store, sounds).
Json stateDump(Runtime& runtime);

}  // namespace gh
