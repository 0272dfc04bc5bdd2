/*
 * Counts up the gems of a box and keeps its two labels in step with the numbers. Each frame turns
 * the box and advances a timer; the timer and an outside request both end in produce(), which adds
 * the gems, redraws and restarts the timer. Collecting and upgrading change the same counters and
 * redraw too.
 */
#include "game/hub/BoxGenerator.h"

#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/core/SaturatingMath.h"

namespace gemhop {

void BoxGenerator::onUpdate() {
    const float dt = deltaTime();
    const gh::Vec3 r = object().localRotation();
    // Kept within one turn, so a hub left running for hours spins as finely as at the start.
    const float y = std::fmod(r.y + dt * float(level) * 10, 360.0f);
    object().setLocalRotation({r.x, y, r.z});

    _elapsedTime += dt;
    // At most one step a frame: produce() zeroes the timer, so time beyond the second is not
    // carried over.
    if (_elapsedTime >= 1.0f && generatedGems < maxGems) produce();
}

void BoxGenerator::GenerateGem() {
    // Skips the wait but not the capacity check, and the next timed step is then a full second
    // away.
    if (generatedGems < maxGems) produce();
}

void BoxGenerator::produce() {
    // The last step may pass the capacity by up to level - 1; held at the int range.
    generatedGems = saturatingAdd(generatedGems, level);
    UpdateUI();
    _elapsedTime = 0;
}

void BoxGenerator::Collect() {
    generatedGems = 0;
    UpdateUI();
}

void BoxGenerator::LevelUp() {
    level = saturatingAdd(level, 1);
    UpdateUI();
}

void BoxGenerator::MaxUp() {
    // Doubles the capacity, 20 to 40; a capacity of 0 stays 0.
    maxGems = saturatingAdd(maxGems, maxGems);
    UpdateUI();
}

void BoxGenerator::UpdateUI() {
    if (textCurrentGems) textCurrentGems->setText(std::to_string(generatedGems));
    if (textMaxGems) textMaxGems->setText("/" + std::to_string(maxGems));
}

void BoxGenerator::registerType(gh::Registry& r) {
    r.component<BoxGenerator>("BoxGenerator")
        .field("generatedGems", &BoxGenerator::generatedGems)
        .field("maxGems", &BoxGenerator::maxGems)
        .field("level", &BoxGenerator::level)
        .field("maxUpCost", &BoxGenerator::maxUpCost)
        .field("levelUpCost", &BoxGenerator::levelUpCost)
        .field("textCurrentGems", &BoxGenerator::textCurrentGems, gh::kRequired)
        .field("textMaxGems", &BoxGenerator::textMaxGems, gh::kRequired)
        .state("_elapsedTime", &BoxGenerator::_elapsedTime)
        .op("Collect", &BoxGenerator::Collect)
        .op("LevelUp", &BoxGenerator::LevelUp)
        .op("MaxUp", &BoxGenerator::MaxUp)
        .op("GenerateGem", &BoxGenerator::GenerateGem);
}

}  // namespace gemhop
