/*
 * Looks up the scene's player once at start and adds its jump request to the button's press list,
 * so the button itself knows nothing of jumping. With no player in the scene, nothing is added.
 */
#include "game/player/UIJumpButton.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "game/player/PlayerController.h"

namespace gemhop {

void UIJumpButton::onStart() {
    _playerController = scene().find<PlayerController>();
    if (!_playerController) return;
    gh::Ref<PlayerController> player = _playerController;  // the hook may outlive it
    OnClickDown.add("#" + _playerController->object().idPath() + " PlayerController.JumpInput",
                    [player] {
                        if (player) player->JumpInput();
                    });
}

void UIJumpButton::registerType(gh::Registry& r) {
    r.component<UIJumpButton>("UIJumpButton").field("OnClickDown", &UIJumpButton::OnClickDown);
}

}  // namespace gemhop
