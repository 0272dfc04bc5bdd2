/*
 * Registers the dialogue folder's types in a fixed order: the profile, then the page, then the
 * popup.
 */
#include "game/dialogue/DialogueTypes.h"

#include "game/dialogue/Popup.h"
#include "game/dialogue/PopupPage.h"
#include "game/dialogue/PopupProfile.h"

namespace gemhop {

void registerDialogueTypes(gh::Registry& registry) {
    PopupProfile::registerType(registry);
    PopupPage::registerType(registry);
    Popup::registerType(registry);
}

}  // namespace gemhop
