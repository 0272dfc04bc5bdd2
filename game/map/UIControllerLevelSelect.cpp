/*
 * Drives the fade and fills the info panel for the map. Two flags choose the fade's direction, and
 * onUpdate moves the alpha until it reaches its end and clears the flag. The instance is published
 * on creation, ahead of the fade-in begun in onStart, and the marker and the level manager reach
 * this screen through it.
 */
#include "game/map/UIControllerLevelSelect.h"

#include <string>

#include "engine/core/NumberFormat.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/map/MapPoint.h"

namespace gemhop {

namespace {

// Moves `from` by at most `maxStep` and returns `to` itself once the step would reach or pass it:
// from 0.95 towards 1 with a step of 0.1 gives exactly 1.
float towards(float from, float to, float maxStep) {
    if (from < to) return from + maxStep >= to ? to : from + maxStep;
    return from - maxStep <= to ? to : from - maxStep;
}

std::string seconds(float value) {
    return gh::formatFixed(value, 2) + "s";
}

}  // namespace

void UIControllerLevelSelect::FadeToBlack() {
    shouldFadeToBlack = true;
    // Only one direction may be set, or onUpdate would pull the alpha both ways in the same frame.
    shouldFadeFromBlack = false;
}

void UIControllerLevelSelect::FadeFromBlack() {
    shouldFadeFromBlack = true;
    shouldFadeToBlack = false;
}

void UIControllerLevelSelect::onUpdate() {
    // Scaled by frame time: a speed of 2 and a frame of 0.02 seconds change the alpha by 0.04.
    const float step = fadeSpeed * deltaTime();
    if (shouldFadeToBlack) {
        fadeScreen->color.a = towards(fadeScreen->color.a, 1.0f, step);
        // The exact comparison works because towards returns the target value itself at the end.
        if (fadeScreen->color.a == 1.0f) shouldFadeToBlack = false;
    }
    if (shouldFadeFromBlack) {
        fadeScreen->color.a = towards(fadeScreen->color.a, 0.0f, step);
        if (fadeScreen->color.a == 0.0f) shouldFadeFromBlack = false;
    }
}

void UIControllerLevelSelect::ShowInfo(const MapPoint& levelInfo) {
    levelName->setText(levelInfo.levelName);
    gemsFound->setText("Found: " + std::to_string(levelInfo.gemsCollected));
    gemsTarget->setText("In Level: " + std::to_string(levelInfo.totalGems));
    timeTarget->setText("Target: " + seconds(levelInfo.targetTime));
    // A best time of 0 stands for no record, so dashes are shown instead of a time.
    bestTime->setText(levelInfo.bestTime != 0 ? "Best: " + seconds(levelInfo.bestTime)
                                              : std::string("Best: ----"));
    // Activated after the texts are set, so the panel does not open with the previous level's
    // values.
    levelInfoPanel->setActive(true);
}

void UIControllerLevelSelect::HideInfo() {
    levelInfoPanel->setActive(false);
}

void UIControllerLevelSelect::registerType(gh::Registry& r) {
    r.component<UIControllerLevelSelect>("UIControllerLevelSelect")
        .field("fadeScreen", &UIControllerLevelSelect::fadeScreen, gh::kRequired)
        .field("fadeSpeed", &UIControllerLevelSelect::fadeSpeed)
        .state("shouldFadeToBlack", &UIControllerLevelSelect::shouldFadeToBlack)
        .state("shouldFadeFromBlack", &UIControllerLevelSelect::shouldFadeFromBlack)
        .field("levelInfoPanel", &UIControllerLevelSelect::levelInfoPanel, gh::kRequired)
        .field("levelName", &UIControllerLevelSelect::levelName, gh::kRequired)
        .field("gemsFound", &UIControllerLevelSelect::gemsFound, gh::kRequired)
        .field("gemsTarget", &UIControllerLevelSelect::gemsTarget, gh::kRequired)
        .field("bestTime", &UIControllerLevelSelect::bestTime, gh::kRequired)
        .field("timeTarget", &UIControllerLevelSelect::timeTarget, gh::kRequired)
        .op("FadeToBlack", &UIControllerLevelSelect::FadeToBlack)
        .op("FadeFromBlack", &UIControllerLevelSelect::FadeFromBlack)
        .op("HideInfo", &UIControllerLevelSelect::HideInfo);
}

}  // namespace gemhop
