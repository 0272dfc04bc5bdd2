/*
 * Registers the emote asset with its single field, a sprite marked as required.
 */
#include "game/player/EmoteType.h"

#include "engine/core/TypeBuilder.h"
#include "engine/render/Sprite.h"

namespace gemhop {

void EmoteType::registerType(gh::Registry& r) {
    r.asset<EmoteType>("EmoteType").field("sprite", &EmoteType::sprite, gh::kRequired);
}

}  // namespace gemhop
