#pragma once
#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "game/player/EmoteType.h"

namespace gemhop {

// Sends one emote to a character from the level data: an area's object list passes the object
// that entered, and the emote shows on the emote system of that object or of its children.
class Emote : public gh::Component {
  public:
    gh::AssetRef<EmoteType> emoteType;

    void SendEmote(gh::SceneObject* target);

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
