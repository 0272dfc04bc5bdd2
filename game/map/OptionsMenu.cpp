/*
 * Puts buttons and labels on top of the program settings, which stay the only holder of the
 * volumes. Each button reads the current value, writes the changed one back and calls Refresh,
 * which redraws everything from the settings. Only the full-screen state last shown is remembered,
 * so that onUpdate can spot a change made elsewhere.
 */
#include "game/map/OptionsMenu.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/app/ProgramSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace gemhop {

namespace {

// Either part may be missing. The volume, from 0 to 1, is used directly as the fill's right
// anchor, and the percentage is rounded, so a product just under 70 still reads 70%.
void show(gh::RectTransform* bar, gh::Text* text, float volume) {
    if (bar) bar->anchorMax.x = volume;
    if (text) text->setText(std::to_string(std::lround(volume * 100)) + "%");
}

}  // namespace

// Looked up on every use; a runtime without the service is a setup error and throws instead of
// returning null.
gh::ProgramSettings& OptionsMenu::settings() {
    auto* s = runtime().service<gh::ProgramSettings>();
    if (!s) throw std::logic_error("OptionsMenu: the runtime has no program settings");
    return *s;
}

float OptionsMenu::stepped(float volume, int steps) const {
    // Kept on whole steps, so ten presses down from anything reach silence exactly.
    const float step = volumeStep > 0 ? volumeStep : 0.1f;
    // With a step of 0.1, one press down from 0.73 gives round(7.3) - 1 = 6 steps, so 0.6.
    const float v = (std::round(volume / step) + static_cast<float>(steps)) * step;
    // Rounding to thousandths drops the float residue of the multiplication; the clamp turns 1.1
    // into 1.
    return std::clamp(std::round(v * 1000) / 1000, 0.0f, 1.0f);
}

void OptionsMenu::changeMusic(int steps) {
    gh::ProgramSettings& s = settings();
    s.setMusicVolume(stepped(s.musicVolume(), steps));
    Refresh();
}

void OptionsMenu::changeEffects(int steps) {
    gh::ProgramSettings& s = settings();
    s.setEffectsVolume(stepped(s.effectsVolume(), steps));
    Refresh();
    if (effectsSample) effectsSample->Play();
}

void OptionsMenu::ToggleFullscreen() {
    gh::ProgramSettings& s = settings();
    s.setFullscreen(!s.fullscreen());
    Refresh();
}

void OptionsMenu::Refresh() {
    gh::ProgramSettings& s = settings();
    show(musicBar.get(), musicText.get(), s.musicVolume());
    show(effectsBar.get(), effectsText.get(), s.effectsVolume());
    // Must be recorded on each redraw, or onUpdate would find a difference every frame and refresh
    // endlessly.
    shownFullscreen_ = s.fullscreen();
    if (fullscreenText)
        fullscreenText->setText(shownFullscreen_ ? fullscreenOnText : fullscreenOffText);
}

void OptionsMenu::onUpdate() {
    if (settings().fullscreen() != shownFullscreen_) Refresh();
}

void OptionsMenu::registerType(gh::Registry& r) {
    r.component<OptionsMenu>("OptionsMenu")
        .field("volumeStep", &OptionsMenu::volumeStep)
        .field("musicBar", &OptionsMenu::musicBar)
        .field("effectsBar", &OptionsMenu::effectsBar)
        .field("musicText", &OptionsMenu::musicText)
        .field("effectsText", &OptionsMenu::effectsText)
        .field("fullscreenText", &OptionsMenu::fullscreenText)
        .field("fullscreenOnText", &OptionsMenu::fullscreenOnText)
        .field("fullscreenOffText", &OptionsMenu::fullscreenOffText)
        .field("effectsSample", &OptionsMenu::effectsSample)
        .op("MusicUp", &OptionsMenu::MusicUp)
        .op("MusicDown", &OptionsMenu::MusicDown)
        .op("EffectsUp", &OptionsMenu::EffectsUp)
        .op("EffectsDown", &OptionsMenu::EffectsDown)
        .op("ToggleFullscreen", &OptionsMenu::ToggleFullscreen)
        .op("Refresh", &OptionsMenu::Refresh);
}

}  // namespace gemhop
