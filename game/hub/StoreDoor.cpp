/*
 * Passes the player's entering and leaving on to the store button as FadeIn and FadeOut; other
 * tags and an empty reference are ignored.
 */
#include "game/hub/StoreDoor.h"

#include "engine/core/TypeBuilder.h"
#include "game/hub/EnterStoreButton.h"

namespace gemhop {

void StoreDoor::onTriggerEnter(const gh::Contact& c) {
    if (c.otherTag == "Player" && storeButton) storeButton->FadeIn();
}

void StoreDoor::onTriggerLeave(const gh::Contact& c) {
    if (c.otherTag == "Player" && storeButton) storeButton->FadeOut();
}

void StoreDoor::registerType(gh::Registry& r) {
    r.component<StoreDoor>("StoreDoor")
        .field("storeButton", &StoreDoor::storeButton, gh::kRequired);
}

}  // namespace gemhop
