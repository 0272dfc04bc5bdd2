#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/render/Texture.h"
#include "game/dialogue/Emotion.h"

namespace gemhop {

// A speaker, authored once as an asset file and shared by every page that names it:
//   { "type": "PopupProfile", "authorImage": "art/portrait_hero.png", "color": "#...",
//     "normalVoice": "audio/voice_normal.wav", ... }
// Pages write the portrait and the colour through to it, so a change shows on every page of
// that speaker in the scene.
struct PopupProfile {
    using Emotion = gemhop::Emotion;

    gh::AssetRef<gh::Texture> authorImage;
    gh::Color color;
    gh::AssetRef<gh::AudioClip> normalVoice;
    gh::AssetRef<gh::AudioClip> happyVoice;
    gh::AssetRef<gh::AudioClip> surprisedVoice;
    gh::AssetRef<gh::AudioClip> angryVoice;
    gh::AssetRef<gh::AudioClip> sadVoice;

    // The voice of an emotion; the normal one for normal and for any value off the list.
    const gh::AssetRef<gh::AudioClip>& GetVoice(Emotion emotion) const;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
