/*
 * Keeps the player's sound volumes and full-screen choice in a settings store and passes them on
 * to the audio and render services. A setter changes the running service first and then writes the
 * store, so a failed write costs only the remembered value. Volumes are read back from the store,
 * while the full-screen state comes from the render service when there is one.
 */
#include "engine/app/ProgramSettings.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/render/RenderService.h"

namespace gh {

ProgramSettings::ProgramSettings(Runtime& runtime, SettingsStore* store)
    : runtime_(runtime), store_(store) {
    // Without a store from the caller, settings live in memory and end with this object.
    if (!store_) store_ = &ownStore_.emplace(SettingsStore::openInMemory(runtime.log()));
}

float ProgramSettings::volume(const char* key) const {
    if (!store_->hasKey(key)) return 1;
    const float v = store_->getFloat(key);
    // A stored NaN or infinity reads as 1, like a missing key, and skips the clamp.
    return std::isfinite(v) ? AudioService::clampVolume(v) : 1.0f;
}

void ProgramSettings::setMusicVolume(float v) {
    setVolume(kMusicVolume, SoundGroup::Music, v);
}

void ProgramSettings::setEffectsVolume(float v) {
    setVolume(kEffectsVolume, SoundGroup::Effects, v);
}

void ProgramSettings::setVolume(const char* key, SoundGroup group, float v) {
    v = AudioService::clampVolume(v);
    if (AudioService* audio = runtime_.service<AudioService>()) audio->setGroupVolume(group, v);
    write(key, [&] { store_->setFloat(key, v); });
}

bool ProgramSettings::fullscreen() const {
    if (const RenderService* render = runtime_.service<RenderService>())
        return render->fullscreen();
    return store_->getInt(kFullscreen) == 1;
}

void ProgramSettings::setFullscreen(bool on) {
    if (RenderService* render = runtime_.service<RenderService>()) render->setFullscreen(on);
    write(kFullscreen, [&] { store_->setInt(kFullscreen, on ? 1 : 0); });
}

void ProgramSettings::apply() {
    if (AudioService* audio = runtime_.service<AudioService>()) {
        audio->setGroupVolume(SoundGroup::Music, musicVolume());
        audio->setGroupVolume(SoundGroup::Effects, effectsVolume());
    }
    // A headless run has no window to open as it was left, but reads the same.
    RenderService* render = runtime_.service<RenderService>();
    // Only ever switches on: a run already in full screen stays there even if the store holds 0.
    if (render && !render->fullscreen() && store_->getInt(kFullscreen) == 1)
        render->setFullscreen(true);
}

void ProgramSettings::write(const char* what, const std::function<void()>& work) {
    try {
        work();
    } catch (const StoreError& e) {
        // Other exception types pass through to the caller.
        runtime_.log().warn(std::string("settings: ") + what + " is not kept: " + e.what());
    }
}

void ProgramSettings::addToDump(Json& out) const {
    out["programSettings"] = {{"musicVolume", musicVolume()},
                              {"effectsVolume", effectsVolume()},
                              {"fullscreen", fullscreen()}};
}

}  // namespace gh
