#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/ActionList.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class AudioSource;
class BoxCollider;
}  // namespace gh

namespace gemhop {

// A floor button that the player's stomp box presses: the player pops up, the list fires,
// the button's solid top gives way, and it stays pressed for the rest of the visit.
class StompButton : public gh::Component {
  public:
    gh::Ref<gh::SceneObject> targetButton;  // whose box collider goes when pressed
    gh::AssetRef<gh::AudioClip> stompSound;
    gh::ActionList onPressedAction;  // fired once, on the press

    void PressButton();
    void PlayStompSound();

    bool pressed() const { return isPressed; }

    void onStart() override;

    static void registerType(gh::Registry& r);

  private:
    bool isPressed = false;
    gh::Ref<gh::AudioSource> _audioSource;
    gh::Ref<gh::BoxCollider> _parentCollider;
};

}  // namespace gemhop
