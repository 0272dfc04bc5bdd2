#pragma once
#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "game/player/EmoteType.h"

namespace gemhop {

class EmoteComponent;
class PlayerController;
class PlayerHealth;

// Shows a character's emotes in its bubble one at a time, each for a second: a request made
// while one shows waits its turn, and none is dropped. On the player it shows the hurt emote
// on every accepted hit and the idle emote when the player has stood still long enough.
class EmoteSystem : public gh::Component {
  public:
    gh::AssetRef<EmoteType> hurtEmote;
    gh::AssetRef<EmoteType> idleEmote;
    gh::Ref<EmoteComponent> _emoteComponent;  // found at set-up: the bubble
    bool _isShowingEmote = false;
    gh::Ref<PlayerHealth> _playerHealth;          // found at set-up, if the character has one
    gh::Ref<PlayerController> _playerController;  // found at set-up, if the character has one

    static constexpr float kDisplayTime = 1.0f;

    void ShowEmote(const EmoteType* emote);
    void ShowHurtEmote() { ShowEmote(hurtEmote.get()); }
    void ShowIdleEmote() { ShowEmote(idleEmote.get()); }

    bool isShowingEmote() const { return _isShowingEmote; }

    void onStart() override;

    static void registerType(gh::Registry& r);

  private:
    gh::Routine CoShowEmote(const gh::Sprite* picture);
};

}  // namespace gemhop
