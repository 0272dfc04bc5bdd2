#pragma once
#include <functional>
#include <optional>

#include "engine/core/Runtime.h"
#include "engine/store/SettingsStore.h"

namespace gh {

enum class SoundGroup;

// The player's own settings of the program, kept in their own store (settings.db beside the
// progress, which a new game wipes and this never is): the music and effects volumes and full
// screen. Each change is applied at once and written at once. The game reaches it as a
// service of the runtime; without a store of its own (tests, tools) it keeps one in memory.
class ProgramSettings : public Service {
  public:
    // The keys in settings.db; the program keeps the window's size and place beside them.
    static constexpr const char* kMusicVolume = "MusicVolume";
    static constexpr const char* kEffectsVolume = "EffectsVolume";
    static constexpr const char* kFullscreen = "Fullscreen";

    // `store` must outlive the service; null keeps the settings in memory.
    ProgramSettings(Runtime& runtime, SettingsStore* store);

    // 0..1; an absent or damaged value is full volume.
    float musicVolume() const { return volume(kMusicVolume); }
    float effectsVolume() const { return volume(kEffectsVolume); }
    void setMusicVolume(float v);
    void setEffectsVolume(float v);
    // The window's state, whichever way it was switched (F11 and Alt+Enter too).
    bool fullscreen() const;
    void setFullscreen(bool on);

    // Gives the sound and the window what is stored (once every module is installed); the
    // program has already opened the window as it was left.
    void apply();

    SettingsStore& store() { return *store_; }
    // Adds "programSettings" with both volumes and full screen.
    void addToDump(Json& out) const override;

  private:
    float volume(const char* key) const;
    void setVolume(const char* key, SoundGroup group, float v);
    // A setting that cannot be written still applies for this run; the log says so.
    void write(const char* what, const std::function<void()>& work);

    Runtime& runtime_;
    std::optional<SettingsStore> ownStore_;
    SettingsStore* store_;
};

}  // namespace gh
