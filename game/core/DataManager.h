#pragma once

namespace gh {
class SettingsStore;
}

namespace gemhop {

// Typed access to the three global progress keys ("Lifes", "Gems", "DoubleJump"). Holds no
// state of its own and caches nothing: every call goes to the store.
class DataManager {
  public:
    DataManager() = delete;

    // The store every call uses. Published by the program when its runtime starts, and by test
    // fixtures for theirs; the store must outlive its use. Calls with no store throw
    // std::logic_error.
    static gh::SettingsStore* store;
    static void use(gh::SettingsStore* settings) { store = settings; }

    static int GetLifesCount();
    // Stored as given: zero and negative counts included.
    static void SetLifesCount(int newValue);
    static int GetGemsCount();
    static void SetGemsCount(int newValue);
    // True only when "DoubleJump" holds exactly 1.
    static bool GetEnabledDoubleJump();
    static void SetEnableDoubleJump(bool value);
};

}  // namespace gemhop
