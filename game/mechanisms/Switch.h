#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/ActionList.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class AudioSource;
class SpriteRenderer;
struct Sprite;
}  // namespace gh

namespace gemhop {

// A lever the player walks through. It only picks which list to fire by its state; flipping
// the state, the lever's image and the click are calls the level data puts in those lists.
class Switch : public gh::Component {
  public:
    bool isOn = false;
    const gh::Sprite* switchUpSprite = nullptr;
    const gh::Sprite* switchDownSprite = nullptr;
    gh::AssetRef<gh::AudioClip> switchSound;
    gh::ActionList onTriggerOn;   // entered while off
    gh::ActionList onTriggerOff;  // entered while on

    void ChangeSwitchState() { isOn = !isOn; }
    void SwitchSPrite();
    void PlaySwitchSound();

    void onStart() override;
    void onTriggerEnter(const gh::Contact& c) override;

    static void registerType(gh::Registry& r);

  private:
    gh::Ref<gh::SpriteRenderer> _spriteRenderer;
    gh::Ref<gh::AudioSource> _audioSource;
};

}  // namespace gemhop
