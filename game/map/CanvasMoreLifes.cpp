/*
 * Opens and closes the offer's panel and passes a click on to the component that shows the
 * advertisement and grants the lives.
 */
#include "game/map/CanvasMoreLifes.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "game/map/AdRewardedLife.h"

namespace gemhop {

void CanvasMoreLifes::onStart() {
    // Closes the panel whatever state the level data gave it.
    Hide();
}

void CanvasMoreLifes::Show() {
    if (panel) panel->setActive(true);
}

void CanvasMoreLifes::Hide() {
    if (panel) panel->setActive(false);
}

void CanvasMoreLifes::OnAdClick() {
    // Returns at once, since ShowAd only starts a routine that may wait many frames.
    if (adRewardedLife) adRewardedLife->ShowAd();
}

void CanvasMoreLifes::OnCancelClick() {
    Hide();
}

void CanvasMoreLifes::registerType(gh::Registry& r) {
    r.component<CanvasMoreLifes>("CanvasMoreLifes")
        .field("panel", &CanvasMoreLifes::panel, gh::kRequired)
        .field("adRewardedLife", &CanvasMoreLifes::adRewardedLife, gh::kRequired)
        .op("Show", &CanvasMoreLifes::Show)
        .op("Hide", &CanvasMoreLifes::Hide)
        .op("OnAdClick", &CanvasMoreLifes::OnAdClick)
        .op("OnCancelClick", &CanvasMoreLifes::OnCancelClick);
}

}  // namespace gemhop
