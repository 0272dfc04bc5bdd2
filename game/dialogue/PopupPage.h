#pragma once
#include <string>

#include "engine/core/AssetRef.h"
#include "engine/core/Registry.h"
#include "game/dialogue/Emotion.h"
#include "game/dialogue/PopupProfile.h"

namespace gemhop {

// One page of a dialogue: who speaks, how, and what. Portrait and colour belong to the
// speaker's profile, so writing them here changes every page of that speaker.
struct PopupPage {
    gh::AssetRef<PopupProfile> profile;  // required
    Emotion emotion = Emotion::normal;
    std::string _title;
    std::string _content;

    const gh::AssetRef<gh::Texture>& AuthorImage() const { return profile->authorImage; }
    void SetAuthorImage(gh::AssetRef<gh::Texture> image) { profile->authorImage = image; }
    const gh::AssetRef<gh::AudioClip>& Voice() const { return profile->GetVoice(emotion); }
    gh::Color Color() const { return profile->color; }
    void SetColor(gh::Color c) { profile->color = c; }
    const std::string& Title() const { return _title; }
    void SetTitle(std::string t) { _title = std::move(t); }
    const std::string& Content() const { return _content; }
    void SetContent(std::string c) { _content = std::move(c); }

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
