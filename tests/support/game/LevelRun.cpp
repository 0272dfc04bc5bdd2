#include "tests/support/game/LevelRun.h"

#include "engine/core/Log.h"
#include "game/core/LevelRecords.h"

namespace gemhop::test {

LevelRun::LevelRun(std::filesystem::path script, bool echo)
    : rt(GEMHOP_BUILT_CONTENT, 1, std::move(script)) {
    if (!echo) rt->log().setEcho(false);
    LevelRecords::startNewGame(rt.store());
}

}  // namespace gemhop::test
