/*
 * Runs both fades through one coroutine that sets the group's alpha from the elapsed time, one
 * step a frame, and applies the end state after its loop. The flags and buttons change only there,
 * so until a fade ends they keep what they had.
 */
#include "game/hub/CanvasFader.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/PanelGroup.h"

namespace gemhop {

void CanvasFader::FadeIn() {
    startRoutine("CoFadeIn", CoFade(true));
}

void CanvasFader::FadeOut() {
    startRoutine("CoFadeOut", CoFade(false));
}

gh::Routine CanvasFader::CoFade(bool in) {
    // Looked up again by each fade, so FadeIn and FadeOut do not depend on an earlier setup call.
    _canvasGroup = getComponent<gh::PanelGroup>();
    gh::PanelGroup* group = _canvasGroup.get();
    if (!group) {
        log().error("CanvasFader on '" + object().idPath() + "': no PanelGroup on its object");
        co_return;
    }
    // The group lives and dies with this object, and so does this routine.
    float timer = 0;
    // A zero, negative or NaN time never enters the loop: the end state comes at once.
    while (timer < timeToFade) {
        // With a time of 0.5 and the timer at 0.125, t is 0.25: alpha is 0.25 fading in and 0.75
        // fading out.
        const float t = timer / timeToFade;
        group->alpha = in ? t : 1 - t;
        co_await gh::nextFrame();
        timer += deltaTime();
    }
    // In the loop t stays below 1, so the exact end value has to be written here.
    group->alpha = in ? 1.0f : 0.0f;
    group->interactable = in;
    group->blocksRaycasts = in;
    for (auto& button : buttons)
        if (button) button->interactable = in;
}

void CanvasFader::registerType(gh::Registry& r) {
    r.component<CanvasFader>("CanvasFader")
        .state("_canvasGroup", &CanvasFader::_canvasGroup)
        .field("timeToFade", &CanvasFader::timeToFade)
        .field("buttons", &CanvasFader::buttons)
        .op("FadeIn", &CanvasFader::FadeIn)
        .op("FadeOut", &CanvasFader::FadeOut)
        .validate([](const CanvasFader& f) -> std::string {
            if (!f.object().getComponent<gh::PanelGroup>())
                return "needs a PanelGroup on its own object";
            for (auto& button : f.buttons)
                if (!button) return "an entry of buttons is empty";
            return "";
        });
}

}  // namespace gemhop
