#pragma once
#include <filesystem>
#include <string>

#include "engine/core/SceneObject.h"
#include "game/player/PlayerController.h"
#include "tests/support/game/GameTestRuntime.h"

namespace gemhop::test {

// A level of the built content after a new game, played at 60 frames a second with an input
// script from its first frame (when one is given). A test sets what it needs in the store
// before it calls `start`.
struct LevelRun {
    static constexpr float kDt = 1.0f / 60;
    GameTestRuntime rt;
    int frame = 0;

    explicit LevelRun(std::filesystem::path script = {}, bool echo = true);
    void start(const std::string& scene) { rt.loadContentScene(scene); }

    double now() const { return frame * double(kDt); }
    void step() {
        rt.frames(1, kDt);
        ++frame;
    }
    void runTo(double seconds) {
        while (now() < seconds - 1e-9) step();
    }
    void runFor(double seconds) { runTo(now() + seconds); }
    // Runs until `done` holds, at most until `limit`; the time it came, or -1.
    template <class F>
    double runUntil(double limit, F done) {
        while (now() < limit - 1e-9) {
            step();
            if (done()) return now();
        }
        return -1;
    }
    gh::SceneObject& player() { return PlayerController::instance->object(); }
};

// Input scripts for the runs: one of the built content's (content/scripts/<name>), the events of
// a script from `from` up to (not including) `until` seconds moved later by `shift`, and a
// script written beside the other temporary files, named `<prefix>-<running test>.input`.
std::string readBuiltScript(const std::string& name);
std::string scriptPart(const std::string& text, double from, double until, double shift = 0);
std::filesystem::path writeTestScript(const std::string& prefix, const std::string& text);

}  // namespace gemhop::test
