/*
 * Picks a speaker's voice clip for an emotion, and registers the profile as an asset type with its
 * portrait, colour and voices.
 */
#include "game/dialogue/PopupProfile.h"

#include "engine/core/TypeBuilder.h"

namespace gemhop {

// Returns a reference to the profile's own member, so it must not outlive the profile. An emotion
// whose clip was left unset gives that empty reference; it does not fall back to normalVoice.
const gh::AssetRef<gh::AudioClip>& PopupProfile::GetVoice(Emotion emotion) const {
    switch (emotion) {
        case Emotion::happy:
            return happyVoice;
        case Emotion::surprised:
            return surprisedVoice;
        case Emotion::angry:
            return angryVoice;
        case Emotion::sad:
            return sadVoice;
        default:
            return normalVoice;
    }
}

void PopupProfile::registerType(gh::Registry& r) {
    r.asset<PopupProfile>("PopupProfile")
        .field("authorImage", &PopupProfile::authorImage)
        .field("color", &PopupProfile::color)
        .field("normalVoice", &PopupProfile::normalVoice)
        .field("happyVoice", &PopupProfile::happyVoice)
        .field("surprisedVoice", &PopupProfile::surprisedVoice)
        .field("angryVoice", &PopupProfile::angryVoice)
        .field("sadVoice", &PopupProfile::sadVoice);
}

}  // namespace gemhop
