/*
 * Redraws the advertisement's face each frame from the local service's state and turns a Submit or
 * Cancel press into a skip. Only the card's animation clock is kept here: the seconds left and the
 * right to skip are asked of the service anew, so a panel made again after a scene change shows
 * the advertisement where it stands.
 */
#include "engine/ads/AdPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/ads/LocalAdsService.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace gh {

namespace {
LocalAdsService* localAds(Runtime& rt) {
    // Null when the service is missing or another backend; the panel then hides its skip button
    // and Skip does nothing.
    return dynamic_cast<LocalAdsService*>(rt.service<AdsService>());
}
}  // namespace

void AdPanel::Skip() {
    if (LocalAdsService* ads = localAds(runtime())) ads->skip();
}

void AdPanel::onUpdate() {
    animTime_ += scene().unscaledDeltaTime();
    show();
    LocalAdsService* ads = localAds(runtime());
    Input* input = runtime().service<Input>();
    if (!ads || !input || !ads->canSkip()) return;
    Input::CapturedReads reads(*input);
    if (input->buttonDown("Submit") || input->buttonDown("Cancel")) Skip();
}

void AdPanel::show() {
    LocalAdsService* ads = localAds(runtime());
    const bool skippable = ads && ads->canSkip();
    if (skipButton && skipButton->activeSelf() != skippable) skipButton->setActive(skippable);
    if (card && !cardFrames.empty() && frameSeconds > 0) {
        const auto n = static_cast<double>(cardFrames.size());
        // With 3 frames of 0.2 s, 0.7 s gives 3.5, which wraps to 0.5 and picks frame 0.
        const auto i = static_cast<size_t>(std::fmod(animTime_ / frameSeconds, n));
        card->sprite = cardFrames[std::min(i, cardFrames.size() - 1)];
    }
    if (!ads) return;
    const float length = ads->timing().adSeconds;
    if (countdown)
        countdown->setText(std::to_string(static_cast<int>(std::ceil(ads->secondsLeft()))));
    // With 4 s left of 10 the bar stands at 0.6.
    if (progressFill && length > 0)
        progressFill->anchorMax.x = std::clamp(1 - ads->secondsLeft() / length, 0.0f, 1.0f);
}

void AdPanel::registerType(Registry& r) {
    r.component<AdPanel>("AdPanel")
        .field("card", &AdPanel::card)
        .field("cardFrames", &AdPanel::cardFrames)
        .field("frameSeconds", &AdPanel::frameSeconds)
        .field("countdown", &AdPanel::countdown)
        .field("progressFill", &AdPanel::progressFill)
        .field("skipButton", &AdPanel::skipButton)
        .op("Skip", &AdPanel::Skip);
}

}  // namespace gh
