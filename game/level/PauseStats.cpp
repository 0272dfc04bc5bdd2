/*
 * Fills the pause screen's labels with the level name from the data and the live clock and gem
 * count of the level manager. Two static functions build the wording, and Refresh passes it
 * through one helper that skips a label that is not set.
 */
#include "game/level/PauseStats.h"

#include "engine/core/NumberFormat.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/level/LevelManager.h"

namespace gemhop {

std::string PauseStats::timeLabel(float seconds) {
    return "Time " + gh::formatFixed(seconds, 1) + " s";
}

std::string PauseStats::gemsLabel(int gems) {
    return "Gems " + std::to_string(gems);
}

void PauseStats::Refresh() {
    // Only written when different, so an unchanged text keeps its rendered texture.
    auto put = [](gh::Text* text, std::string value) {
        if (text && text->text != value) text->setText(std::move(value));
    };
    put(levelNameText.get(), levelName);
    const LevelManager* level = LevelManager::instance;
    // Without a level manager the time and gems go blank instead of keeping old numbers; the level
    // name is still shown.
    put(timeText.get(), level ? timeLabel(level->timeInLevel) : std::string());
    put(gemsText.get(), level ? gemsLabel(level->gemsCollected) : std::string());
}

void PauseStats::registerType(gh::Registry& r) {
    r.component<PauseStats>("PauseStats")
        .field("levelName", &PauseStats::levelName)
        .field("levelNameText", &PauseStats::levelNameText)
        .field("timeText", &PauseStats::timeText)
        .field("gemsText", &PauseStats::gemsText)
        .op("Refresh", &PauseStats::Refresh);
}

}  // namespace gemhop
