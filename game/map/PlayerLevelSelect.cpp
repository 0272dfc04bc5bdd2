/*
 * Moves the marker and turns input into moves or level entries. Each frame it walks towards
 * `currentPoint`; the keys are read only after arrival, while the on-screen operations go straight
 * to the same helpers. SetNextPoint changes the goal and enter hands over to the manager, which
 * loads whatever point is current after its fade.
 */
#include "game/map/PlayerLevelSelect.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/ui/FixedJoystick.h"
#include "engine/ui/UISystem.h"
#include "game/core/AudioManager.h"
#include "game/core/DataManager.h"
#include "game/core/SoundSlot.h"
#include "game/map/CanvasMoreLifes.h"
#include "game/map/ManagerLevelSelect.h"
#include "game/map/MapPoint.h"
#include "game/map/UIControllerLevelSelect.h"

namespace gemhop {

void PlayerLevelSelect::onUpdate() {
    const gh::Vec3 goal = currentPoint->object().position();
    // At speed 10 a frame of 0.02 seconds moves the marker up to 0.2 units.
    object().setPosition(gh::Vec3::moveTowards(object().position(), goal, movSpeed * deltaTime()));
    // The walk above comes before this test, so a marker still on its way keeps moving while a
    // level loads; only the keys are shut off.
    if (gh::Vec3::distance(object().position(), goal) >= kArrived || levelLoading) return;

    gh::Input* input = runtime().service<gh::Input>();
    if (!input || !keysAllowed()) return;
    // Each test sees the point the earlier ones chose: a diagonal can take two links at once.
    const float h = input->axisRaw("Horizontal");
    const float v = input->axisRaw("Vertical");
    if (h > kAxisThreshold && currentPoint->right) SetNextPoint(currentPoint->right.get());
    if (h < -kAxisThreshold && currentPoint->left) SetNextPoint(currentPoint->left.get());
    if (v > kAxisThreshold && currentPoint->up) SetNextPoint(currentPoint->up.get());
    if (v < -kAxisThreshold && currentPoint->down) SetNextPoint(currentPoint->down.get());

    if (!currentPoint->isLevel) return;
    UIControllerLevelSelect::instance->ShowInfo(*currentPoint);
    // "Submit" rather than "Jump": Jump also means Up and W, which walk the map. Neither looks
    // at the lives; only TryGo offers more.
    if (input->buttonDown("Submit") && canEnter()) enter();
}

bool PlayerLevelSelect::keysAllowed() const {
    // Not while a menu is open over the map (the more-lives offer takes the keys then).
    const auto* ui = scene().findSystem<gh::UISystem>();
    // With no UI system in the scene there is no menu to yield to, so the keys count.
    return !ui || ui->shortcutAllowed(object());
}

// Does not ask `isLevel`: a point without a scene name is refused by that alone.
bool PlayerLevelSelect::canEnter() const {
    return !currentPoint->levelToLoad.empty() && !currentPoint->isLocked;
}

void PlayerLevelSelect::enter() {
    // Set before the manager is called and not cleared in this class, so the keys cannot start a
    // second load.
    levelLoading = true;
    managerLevelSelect->LoadLevel();
    if (AudioManager::instance) AudioManager::instance->PlaySFX(SoundSlot::MapConfirm);
}

// Only the goal changes here; onUpdate does the walking. The info panel is hidden because it
// describes the point being left.
void PlayerLevelSelect::SetNextPoint(MapPoint* nextPoint) {
    currentPoint = nextPoint;
    UIControllerLevelSelect::instance->HideInfo();
    if (AudioManager::instance) AudioManager::instance->PlaySFX(SoundSlot::MapMove);
}

// The form registered as the "SetNextPoint" operation: it takes a scene object, and a null one or
// one without a MapPoint changes nothing.
void PlayerLevelSelect::SetNextPointObject(gh::SceneObject* point) {
    if (MapPoint* p = point ? point->getComponent<MapPoint>() : nullptr) SetNextPoint(p);
}

// A missing link leaves the marker, panel and sound alone.
void PlayerLevelSelect::tryMove(const gh::Ref<MapPoint>& link) {
    if (link) SetNextPoint(link.get());
}

void PlayerLevelSelect::TryMoveUp() {
    tryMove(currentPoint->up);
}
void PlayerLevelSelect::TryMoveDown() {
    tryMove(currentPoint->down);
}
void PlayerLevelSelect::TryMoveLeft() {
    tryMove(currentPoint->left);
}
void PlayerLevelSelect::TryMoveRight() {
    tryMove(currentPoint->right);
}

void PlayerLevelSelect::TryGo() {
    if (!canEnter()) return;
    // Asked after canEnter, so a locked point never brings up the offer, even with no lives left.
    if (DataManager::GetLifesCount() <= 0) {
        canvasMoreLifes->Show();
        return;
    }
    enter();
}

void PlayerLevelSelect::registerType(gh::Registry& r) {
    r.component<PlayerLevelSelect>("PlayerLevelSelect")
        .field("currentPoint", &PlayerLevelSelect::currentPoint, gh::kRequired)
        .field("movSpeed", &PlayerLevelSelect::movSpeed)
        .state("levelLoading", &PlayerLevelSelect::levelLoading)
        .field("managerLevelSelect", &PlayerLevelSelect::managerLevelSelect, gh::kRequired)
        .field("joystick", &PlayerLevelSelect::joystick)
        .field("canvasMoreLifes", &PlayerLevelSelect::canvasMoreLifes, gh::kRequired)
        .op("TryMoveUp", &PlayerLevelSelect::TryMoveUp)
        .op("TryMoveDown", &PlayerLevelSelect::TryMoveDown)
        .op("TryMoveLeft", &PlayerLevelSelect::TryMoveLeft)
        .op("TryMoveRight", &PlayerLevelSelect::TryMoveRight)
        .op("TryGo", &PlayerLevelSelect::TryGo)
        .op("SetNextPoint", &PlayerLevelSelect::SetNextPointObject);
}

}  // namespace gemhop
