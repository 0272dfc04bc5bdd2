/*
 * Turns the command line into an exit code: 2 with usage text on a UsageError, 0 after help,
 * otherwise what runProgram returns for gameHooks.
 */
#include <cstdio>

#include "engine/app/Program.h"
#include "game/GameTypes.h"

int main(int argc, char** argv) {
    gh::ProgramOptions options;
    try {
        options = gh::parseProgramOptions(argc, argv);
    } catch (const gh::UsageError& e) {
        std::fprintf(stderr, "gemhop: %s\n%s", e.what(), gh::programUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(gh::programHelp(options.content).c_str(), stdout);
        return 0;
    }
    return gh::runProgram(options, gemhop::gameHooks());
}
