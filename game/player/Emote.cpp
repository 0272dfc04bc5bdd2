/*
 * Shows this component's emote on the object passed in, through the EmoteSystem found in its
 * hierarchy; a null target or one without that system is ignored.
 */
#include "game/player/Emote.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "game/player/EmoteSystem.h"

namespace gemhop {

void Emote::SendEmote(gh::SceneObject* target) {
    if (!target) return;
    if (EmoteSystem* system = target->getComponentInChildren<EmoteSystem>())
        system->ShowEmote(emoteType.get());
}

void Emote::registerType(gh::Registry& r) {
    r.component<Emote>("Emote")
        .field("emoteType", &Emote::emoteType, gh::kRequired)
        .op("SendEmote", &Emote::SendEmote);
}

}  // namespace gemhop
