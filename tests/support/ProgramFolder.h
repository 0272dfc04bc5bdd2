#pragma once
#include <filesystem>
#include <string>

#include "engine/app/Program.h"

namespace gh::test {

// A folder for a run of the program, named `<prefix>-<running test>` and emptied first:
// content/ whose first scene "Start" holds `objects` (a JSON list), and data/ for its stores.
// Removed at the end.
struct ProgramFolder {
    std::filesystem::path dir;

    explicit ProgramFolder(const std::string& prefix, const std::string& objects = "[]");
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    // The options of a run on this folder's content and data.
    ProgramOptions options(bool headless = true) const;
};

}  // namespace gh::test
