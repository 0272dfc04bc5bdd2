/*
 * Writes a whole level as JSON text and runs it on a temporary content folder. LevelRig ties the
 * parts together: its runtime is built on the folder from flowContentDir(), load() stores the
 * lives and loads the text made by levelScene(), and the accessors hand out the live objects.
 * Those accessors dereference static instances or look objects up in the scene, so load() has to
 * come first. The ids written in the scene text are also the paths used by the rig and the tests,
 * so renaming one means changing both.
 */
#pragma once
// A small level for the level-flow tests: a floor, the player with its health, the sound bank,
// the level camera, the level manager with its checkpoint controller, two checkpoints, the
// exit and the HUD. It runs on a content folder of its own (the project settings and two
// sprite sheets of the built content, a death effect, and the scenes the level flow loads).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "game/core/DataManager.h"
#include "game/level/LevelManager.h"
#include "game/level/UIController.h"
#include "game/player/PlayerHealth.h"
#include "tests/support/game/GameTestRuntime.h"

namespace gemhop::test {

inline constexpr float kFlowDt = 1.0f / 60;

// These values are spliced into the scene text as they are. The two colours land between JSON
// quotes without escaping, so they must not hold a quote or a backslash.
struct LevelSettings {
    int maxHealth = 6;
    float timeToRespawn = 1.5f;
    float fadeSpeed = 2;
    std::string fadeColor = "#000000ff";  // the fade screen's authored colour
    std::string playerColor = "#ff804cff";
};

// One folder per test process (ctest runs tests side by side), removed when it ends.
struct FlowContent {
    std::filesystem::path dir;
    FlowContent() {
        namespace fs = std::filesystem;
        // The process id keeps parallel test processes apart.
        dir = fs::path(::testing::TempDir()) / ("level-flow-" + std::to_string(getpid()));
        const fs::path built = GEMHOP_BUILT_CONTENT;
        // Ids are reused, so a folder left by a process that died early is cleared first;
        // copy_file would otherwise throw on files that already exist.
        fs::remove_all(dir);
        fs::create_directories(dir / "art");
        // These copies throw if the built content is missing, so the tests stop here rather than
        // run on half a folder.
        fs::copy_file(built / "project.json", dir / "project.json");
        for (std::string sheet : {"ui", "props"})
            for (std::string ext : {".sheet.json", ".png"})
                fs::copy_file(built / "art" / (sheet + ext), dir / "art" / (sheet + ext));
        // The paths match what levelScene() names: poof is the player's deathEffect and Next is
        // the levelToLoad. Empty scenes are enough, as they only need to load.
        write("templates/effects/poof.json", R"({"id": "poof"})");
        write("scenes/Next.json", R"({"objects": []})");
        write("scenes/WorldMap.json", R"({"objects": []})");
    }
    ~FlowContent() {
        // The error_code overload doesn't throw; an exception leaving a destructor would end the
        // process.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    void write(const std::string& path, const std::string& text) const {
        // An ofstream doesn't create missing folders, so they are made first. The temporary stream
        // closes at the end of its statement, so the file is complete when this returns.
        std::filesystem::create_directories((dir / path).parent_path());
        std::ofstream(dir / path) << text;
    }
};

inline std::string flowContentDir() {
    // Built on the first call and destroyed at process exit. Since the function is inline, all
    // test sources in the program share this one folder.
    static const FlowContent content;
    return content.dir.string();
}

inline std::string levelScene(const LevelSettings& s = {}) {
    std::string slots, bank;
    // Makes eleven sources, s0 to s10, and the list that refers to them in the same order, so slot
    // i of the sound effects is always "#bank/s" plus i. slotsPlayed() turns the name back into
    // the slot and relies on this.
    for (int i = 0; i <= 10; ++i) {
        slots += std::string(i ? ", " : "") + "\"#bank/s" + std::to_string(i) + "\"";
        bank += std::string(i ? ", " : "") + "{\"id\": \"s" + std::to_string(i) +
                "\", \"components\": [{\"type\": \"AudioSource\"}]}";
    }
    // The hearts start with the panel sprite, which is none of the three the controller is given,
    // so a heart it hasn't drawn yet can be told from one it has.
    auto heart = [](int k) {
        return R"({"id": "h)" + std::to_string(k) + R"(", "components": [{"type": "RectTransform"},
                   {"type": "Image", "sprite": "art/ui.sheet.json#panel"}]})";
    };
    // Numbers go in through std::to_string, so 1.5 becomes 1.500000, which is still valid JSON.
    // The player's collider is 1 high and offset by 0.5, so its position is at its feet and y 0
    // stands on the floor. The checkpoints have no collider: walking over them does nothing, and a
    // test enters them by calling EnterCheckPoint.
    return R"({"objects": [
  {"id": "floor", "layer": "Ground", "position": [0, -0.5],
   "components": [{"type": "BoxCollider", "size": [60, 1]}]},
  {"id": "player", "tag": "Player", "layer": "Player", "position": [0, 0, 0], "components": [
     {"type": "RigidBody", "bodyType": "dynamic", "gravityScale": 3, "fixedRotation": true},
     {"type": "BoxCollider", "size": [0.8, 1], "offset": [0, 0.5], "friction": 0},
     {"type": "SpriteRenderer", "color": ")" +
           s.playerColor + R"("},
     {"type": "PlayerController", "_groundLayerMask": ["Ground"], "stompBox": "#player/stomp",
      "_groundReferencePoint": "#player/feet", "_knockBackTime": 0.3, "_knockBackVelocity": 6},
     {"type": "PlayerHealth", "maxHealth": )" +
           std::to_string(s.maxHealth) + R"(, "deathEffect": "templates/effects/poof.json"}],
   "children": [{"id": "stomp"}, {"id": "feet"}]},
  {"id": "bank", "components": [{"type": "AudioManager", "soundEffects": [)" +
           slots + R"(], "bgm": "#bank/music", "levelEndMusic": "#bank/end"}],
   "children": [)" +
           bank + R"(, {"id": "music", "components": [{"type": "AudioSource", "loop": true}]},
                {"id": "end", "components": [{"type": "AudioSource"}]}]},
  {"id": "camera", "components": [{"type": "CameraController", "target": "#player",
     "farBackground": "#far", "middleBackground": "#middle"}]},
  {"id": "far"}, {"id": "middle"},
  {"id": "offer", "components": [{"type": "CanvasMoreLifes", "panel": "#offer/panel",
     "adRewardedLife": "#offer"}, {"type": "AdRewardedLife"}], "children": [{"id": "panel"}]},
  {"id": "level", "components": [
     {"type": "LevelManager", "timeToRespawn": )" +
           std::to_string(s.timeToRespawn) + R"(, "levelToLoad": "Next"},
     {"type": "CheckpointController"}]},
  {"id": "cp1", "position": [10, 1, 0.5], "components": [
     {"type": "SpriteRenderer", "sprite": "art/props.sheet.json#checkpoint_off"},
     {"type": "Checkpoint", "_checkPointOn": "art/props.sheet.json#checkpoint_on_0",
      "_checkPointOff": "art/props.sheet.json#checkpoint_off"}]},
  {"id": "cp2", "position": [20, 2, -1], "components": [
     {"type": "SpriteRenderer", "sprite": "art/props.sheet.json#checkpoint_off"},
     {"type": "Checkpoint", "_checkPointOn": "art/props.sheet.json#checkpoint_on_0",
      "_checkPointOff": "art/props.sheet.json#checkpoint_off"}]},
  {"id": "exit", "layer": "Trigger", "position": [28, 1],
   "components": [{"type": "BoxCollider", "size": [1, 2], "isTrigger": true}, {"type": "LevelExit"}]},
  {"id": "hud", "layer": "UI", "components": [
     {"type": "Canvas", "referenceResolution": [1280, 720]},
     {"type": "UIController", "_heart1": "#hud/h1", "_heart2": "#hud/h2", "_heart3": "#hud/h3",
      "_heart4": "#hud/h4", "_heartFull": "art/ui.sheet.json#heart_full",
      "_heartHalf": "art/ui.sheet.json#gem_icon", "_heartEmpty": "art/ui.sheet.json#heart_empty",
      "_gemText": "#hud/gems", "_lifesText": "#hud/lifes", "fadeScreen": "#hud/fade",
      "fadeSpeed": )" +
           std::to_string(s.fadeSpeed) + R"(, "levelCompleteText": "#hud/complete",
      "levelFailText": "#hud/fail"}],
   "children": [)" +
           heart(1) + ", " + heart(2) + ", " + heart(3) + ", " + heart(4) + R"(,
     {"id": "gems", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
     {"id": "lifes", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
     {"id": "fade", "components": [{"type": "RectTransform"},
        {"type": "Image", "color": ")" +
           s.fadeColor + R"("}]},
     {"id": "complete", "active": false}, {"id": "fail", "active": false}]}]})";
}

// The level above on its own content, with handles on what the tests drive and read.
struct LevelRig {
    GameTestRuntime rt{flowContentDir()};

    void load(const LevelSettings& s = {}, int lives = 3) {
        // The count is set before the scene loads, so the level starts with it.
        DataManager::SetLifesCount(lives);
        rt.load(levelScene(s), "Cave");
    }
    LevelManager& level() { return *LevelManager::instance; }
    UIController& hud() { return *UIController::instance; }
    PlayerHealth& health() { return *PlayerHealth::instance; }
    gh::SceneObject& player() { return rt.object("player"); }
    float fadeAlpha() { return rt.object("hud/fade").getComponent<gh::Image>()->color.a; }
    // The sound slots played since the last call.
    std::vector<int> slotsPlayed() {
        std::vector<int> out;
        const auto& plays = rt->service<gh::AudioService>()->plays();
        // Goes on from where the last call stopped, so a test can call this once to discard
        // earlier sounds and again to see just the new ones.
        for (; seenPlays_ < plays.size(); ++seenPlays_) {
            const std::string& o = plays[seenPlays_].object;
            // The prefix "#bank/s" is 7 characters long, so "#bank/s10" gives 10. The music
            // sources, "#bank/music" and "#bank/end", don't match and are left out.
            if (o.rfind("#bank/s", 0) == 0) out.push_back(std::stoi(o.substr(7)));
        }
        return out;
    }
    // Runs frames until `done` holds (at most `maxSeconds`); the seconds it took.
    template <class F>
    float runUntil(F done, float maxSeconds = 20) {
        // The condition is tested before the first frame, so one that already holds returns 0. A
        // return of about maxSeconds means that the time ran out, so the caller has to check the
        // result or the condition itself.
        float t = 0;
        while (!done() && t < maxSeconds) {
            rt.frames(1, kFlowDt);
            t += kFlowDt;
        }
        return t;
    }

  private:
    // Index of the first play not yet reported; load() leaves it as it is.
    size_t seenPlays_ = 0;
};

}  // namespace gemhop::test
