/*
 * Draws the player's health, gems and lives and moves the fade screen's alpha a little each frame.
 * The counters and hearts are pulled from their owners only when an update method is called, so
 * code that changes a value must also ask for the redraw. A fade call just sets two flags;
 * onUpdate does the work over the following frames and clears the flag at the end. The level
 * manager times its waits by the same fadeSpeed.
 */
#include "game/level/UIController.h"

#include <algorithm>
#include <string>

#include "engine/core/TypeBuilder.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/level/LevelManager.h"
#include "game/player/PlayerHealth.h"

namespace gemhop {

void UIController::onStart() {
    UpdateLifesCount();
    UpdateGemCount();
    FadeFromBlack();  // from whatever alpha the level data gives the screen
}

void UIController::onUpdate() {
    if (!fadeScreen) return;
    // Scaled by frame time, so a fade lasts equally long at any frame rate: at speed 2 a frame of
    // 0.02 s moves alpha by 0.04, a full fade in about 25 frames.
    const float step = fadeSpeed * deltaTime();
    gh::Color c = fadeScreen->color;
    if (shouldFadeToBlack) {
        c.a = std::min(1.0f, c.a + step);
        fadeScreen->color = c;
        // The exact comparison works because min returns 1.0f itself once the sum reaches or
        // passes it. Clearing the flag ends the writes to the screen's colour.
        if (c.a == 1.0f) shouldFadeToBlack = false;
    }
    // The fade methods set one flag and clear the other. With both set, a frame would add the step
    // and take it off again.
    if (shouldFadeFromBlack) {
        c.a = std::max(0.0f, c.a - step);
        fadeScreen->color = c;
        if (c.a == 0.0f) shouldFadeFromBlack = false;
    }
}

const gh::Sprite* UIController::heartSprite(int heart, int health) const {
    if (health < 1 || health > 8) return _heartEmpty;
    // Heart k stands for health points 2k - 1 and 2k. At health 5, hearts 1 and 2 are full (5 is
    // at least 2 and 4), heart 3 is half (5 = 2 * 3 - 1) and heart 4 is empty.
    if (health >= 2 * heart) return _heartFull;
    if (health == 2 * heart - 1) return _heartHalf;
    return _heartEmpty;
}

void UIController::UpdateHealthDisplay() {
    if (!PlayerHealth::instance) return;
    const int h = PlayerHealth::instance->currentHealth;
    // Pointers to the members, so the loop can number the hearts from 1 as heartSprite expects; a
    // heart without an image is passed over.
    const gh::Ref<gh::Image>* hearts[] = {&_heart1, &_heart2, &_heart3, &_heart4};
    for (int k = 1; k <= 4; ++k)
        if (gh::Image* image = hearts[k - 1]->get()) image->sprite = heartSprite(k, h);
}

void UIController::UpdateGemCount() {
    if (_gemText && LevelManager::instance)
        _gemText->setText(std::to_string(LevelManager::instance->gemsCollected));
}

void UIController::UpdateLifesCount() {
    if (_lifesText) _lifesText->setText(std::to_string(DataManager::GetLifesCount()));
}

void UIController::FadeToBlack() {
    shouldFadeToBlack = true;
    shouldFadeFromBlack = false;
}

void UIController::FadeFromBlack() {
    shouldFadeToBlack = false;
    shouldFadeFromBlack = true;
}

void UIController::registerType(gh::Registry& r) {
    r.component<UIController>("UIController")
        .field("_heart1", &UIController::_heart1, gh::kRequired)
        .field("_heart2", &UIController::_heart2, gh::kRequired)
        .field("_heart3", &UIController::_heart3, gh::kRequired)
        .field("_heart4", &UIController::_heart4, gh::kRequired)
        .field("_heartFull", &UIController::_heartFull)
        .field("_heartHalf", &UIController::_heartHalf)
        .field("_heartEmpty", &UIController::_heartEmpty)
        .field("_gemText", &UIController::_gemText)
        .field("_lifesText", &UIController::_lifesText)
        .field("fadeScreen", &UIController::fadeScreen, gh::kRequired)
        .field("fadeSpeed", &UIController::fadeSpeed)
        .state("shouldFadeToBlack", &UIController::shouldFadeToBlack)
        .state("shouldFadeFromBlack", &UIController::shouldFadeFromBlack)
        .field("levelCompleteText", &UIController::levelCompleteText)
        .field("levelFailText", &UIController::levelFailText)
        .op("UpdateHealthDisplay", &UIController::UpdateHealthDisplay)
        .op("UpdateGemCount", &UIController::UpdateGemCount)
        .op("UpdateLifesCount", &UIController::UpdateLifesCount)
        .op("FadeToBlack", &UIController::FadeToBlack)
        .op("FadeFromBlack", &UIController::FadeFromBlack)
        .validate([](const UIController& ui) -> std::string {
            // Every fade and the level flow's waits divide by it.
            return ui.fadeSpeed > 0 ? "" : "fadeSpeed must be greater than 0";
        });
}

}  // namespace gemhop
