/*
 * Fades the store button's panel group and decides when the button can be pressed. Both public
 * calls start a routine around the same coroutine, which moves the alpha frame by frame and sets
 * the button's interactable flag as its last act.
 */
#include "game/hub/EnterStoreButton.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/PanelGroup.h"

namespace gemhop {

void EnterStoreButton::onStart() {
    // Not pressable from the start, whatever the level data says, until a fade-in has run to its
    // end.
    if (button) button->interactable = false;
}

void EnterStoreButton::OnClick() {
    log().info("Clicou");
}

void EnterStoreButton::FadeIn() {
    startRoutine("CoFadeIn", CoFadeIn());
}

void EnterStoreButton::FadeOut() {
    startRoutine("CoFadeOut", CoFadeOut());
}

gh::Routine EnterStoreButton::CoFadeIn() {
    // Not a coroutine itself: it hands back the routine made by CoFade, which startRoutine then
    // runs.
    return CoFade(true);
}

gh::Routine EnterStoreButton::CoFadeOut() {
    return CoFade(false);
}

gh::Routine EnterStoreButton::CoFade(bool in) {
    _canvasGroup = getComponent<gh::PanelGroup>();
    gh::PanelGroup* group = _canvasGroup.get();  // lives and dies with this object and routine
    float timer = 0;
    // A zero, negative or NaN time never enters the loop: the alpha is left as it is.
    while (timer < timeToFade) {
        const float t = timer / timeToFade;
        // Without a group the loop still takes its full time, and the button is switched at the
        // end all the same.
        if (group) group->alpha = in ? t : 1 - t;
        co_await gh::nextFrame();
        timer += deltaTime();
    }
    // Reached with a time of 0 as well, the default, and then without waiting for a frame.
    if (button) button->interactable = in;
}

void EnterStoreButton::registerType(gh::Registry& r) {
    r.component<EnterStoreButton>("EnterStoreButton")
        .state("_canvasGroup", &EnterStoreButton::_canvasGroup)
        .field("button", &EnterStoreButton::button, gh::kRequired)
        .field("timeToFade", &EnterStoreButton::timeToFade)
        .op("OnClick", &EnterStoreButton::OnClick)
        .op("FadeIn", &EnterStoreButton::FadeIn)
        .op("FadeOut", &EnterStoreButton::FadeOut)
        .validate([](const EnterStoreButton& b) -> std::string {
            return b.object().getComponent<gh::PanelGroup>()
                       ? ""
                       : "needs a PanelGroup on its own object";
        });
}

}  // namespace gemhop
