#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class SpriteRenderer;
struct Sprite;
}  // namespace gh

namespace gemhop {

// The bubble over a character: the sprite its emote system puts each emote's picture on. The
// emote system hides the bubble before the bubble's own start ever runs, so the first picture
// may arrive before it: the set-up runs on whichever comes first.
class EmoteComponent : public gh::Component {
  public:
    gh::Ref<gh::SpriteRenderer> _spriteRenderer;  // may be authored; else taken or added

    static constexpr int kSortingOrder = 100;

    void SetImage(const gh::Sprite* sprite);

    void onStart() override { Setup(); }

    static void registerType(gh::Registry& r);

  private:
    void Setup();
    bool _setUp = false;
};

}  // namespace gemhop
