/*
 * Puts an emote's picture on a sprite renderer that is looked up on the object, or added when
 * there is none. The first picture and the start callback share one set-up, which does nothing
 * once it has succeeded.
 */
#include "game/player/EmoteComponent.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace gemhop {

void EmoteComponent::Setup() {
    // The reference is tested along with the flag, so an empty one is filled again.
    if (_setUp && _spriteRenderer) return;
    if (!_spriteRenderer) _spriteRenderer = getComponent<gh::SpriteRenderer>();
    if (!_spriteRenderer) _spriteRenderer = &object().addComponent<gh::SpriteRenderer>();
    _spriteRenderer->setSortingLayer("Foreground");
    _spriteRenderer->sortingOrder = kSortingOrder;
    _setUp = true;
}

void EmoteComponent::SetImage(const gh::Sprite* sprite) {
    Setup();
    _spriteRenderer->setSprite(sprite);
}

void EmoteComponent::registerType(gh::Registry& r) {
    r.component<EmoteComponent>("EmoteComponent")
        .field("_spriteRenderer", &EmoteComponent::_spriteRenderer);
}

}  // namespace gemhop
