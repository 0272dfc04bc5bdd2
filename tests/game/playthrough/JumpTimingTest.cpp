// The shipped routes of the cliffs, the quarry and the peaks with each jump pressed a tenth of a
// second early or late, as a thumb on a touch screen does: no such jump may cost a heart or a
// life within the two seconds after it. Played from the store a player arrives with (the double
// jump of Level1, four lives).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iomanip>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/store/SettingsStore.h"
#include "game/player/PlayerHealth.h"
#include "tests/support/game/LevelRun.h"

using gemhop::PlayerHealth;

namespace jumptiming {

struct Event {
    double time;
    std::string rest;  // the event after its time, comment and all
};

std::vector<Event> events(const std::string& script) {
    std::vector<Event> out;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        double t = 0;
        if (line.empty() || line[0] == '#' || !(words >> t)) continue;
        std::string rest;
        std::getline(words, rest);
        out.push_back({t, rest});
    }
    return out;
}

bool isJump(const Event& e) {
    std::istringstream words(e.rest);
    std::string kind;
    return words >> kind && kind == "jump";
}

// The script with event `moved` pressed `shift` seconds off, the others kept in order round it.
std::string shifted(std::vector<Event> route, size_t moved, double shift) {
    route[moved].time += shift;
    std::stable_sort(route.begin(), route.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    std::ostringstream out;
    out << std::setprecision(10);
    for (const Event& e : route) out << e.time << e.rest << "\n";
    return out.str();
}

void everyJumpForgivesATenthOfASecond(const std::string& level) {
    std::string name = level;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const std::vector<Event> route = events(gemhop::test::readBuiltScript(name + ".txt"));
    int jumps = 0;
    for (size_t i = 0; i < route.size(); ++i) {
        if (!isJump(route[i])) continue;
        ++jumps;
        for (const double shift : {-0.1, 0.1}) {
            gemhop::test::LevelRun run(
                gemhop::test::writeTestScript("jumps", shifted(route, i, shift)), false);
            run.rt.store().setInt("Lifes", 4);
            run.rt.store().setInt("DoubleJump", 1);
            run.start(level);
            const double hurt = run.runUntil(route[i].time + shift + 2, [&] {
                const PlayerHealth& health = *PlayerHealth::instance;
                return health.currentHealth < health.maxHealth ||
                       !run.player().activeInHierarchy() || run.rt.store().getInt("Lifes") < 4;
            });
            EXPECT_LT(hurt, 0) << std::fixed << std::setprecision(2) << level << ": the jump at "
                               << route[i].time << " s pressed " << shift
                               << " s off costs a heart or a life at " << hurt << " s";
        }
    }
    EXPECT_GT(jumps, 0) << "the route has jumps to move";
}

}  // namespace jumptiming

TEST(JumpTiming, Level2ForgivesEveryJumpATenthOfASecondOff) {
    jumptiming::everyJumpForgivesATenthOfASecond("Level2");
}

TEST(JumpTiming, Level3ForgivesEveryJumpATenthOfASecondOff) {
    jumptiming::everyJumpForgivesATenthOfASecond("Level3");
}

TEST(JumpTiming, Level5ForgivesEveryJumpATenthOfASecondOff) {
    jumptiming::everyJumpForgivesATenthOfASecond("Level5");
}
