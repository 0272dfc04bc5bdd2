/*
 * Runs the screen around one flag. Start-up fills the gem text and fires the show actions; the
 * first Continue sets `_continuing`, fires the leaving actions and starts a routine that waits and
 * then changes the scene.
 */
#include "game/map/EndingScreen.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"

namespace gemhop {

void EndingScreen::onStart() {
    if (gemsText) gemsText->setText(std::to_string(DataManager::GetGemsCount()));
    OnShow.fire();
}

void EndingScreen::Continue() {
    // A tap and a key in the same frame, or a second press during the fade, load once.
    if (_continuing) return;
    // Set before `OnContinue` fires, so an action there that calls Continue again stops at the
    // guard.
    _continuing = true;
    OnContinue.fire();
    startRoutine("ContinueCo", ContinueCo());
}

gh::Routine EndingScreen::ContinueCo() {
    co_await gh::WaitSeconds{delay};
    runtime().loadScene(nextScene);
}

void EndingScreen::registerType(gh::Registry& r) {
    r.component<EndingScreen>("EndingScreen")
        .field("nextScene", &EndingScreen::nextScene)
        .field("delay", &EndingScreen::delay)
        .field("gemsText", &EndingScreen::gemsText)
        .field("OnShow", &EndingScreen::OnShow)
        .field("OnContinue", &EndingScreen::OnContinue)
        .state("_continuing", &EndingScreen::_continuing)
        .op("Continue", &EndingScreen::Continue)
        .validate([](const EndingScreen& e) -> std::string {
            // Only an empty name is reported here; a misspelt scene name passes this check.
            return e.nextScene.empty() ? "nextScene names no scene" : "";
        });
}

}  // namespace gemhop
