#pragma once
#include <string>
#include <string_view>

namespace gemhop {

// Every key the game keeps in the settings store. These texts are in players' saved progress:
// never change one.
namespace ProgressKeys {

inline constexpr std::string_view Lifes = "Lifes";
inline constexpr std::string_view Gems = "Gems";
inline constexpr std::string_view DoubleJump = "DoubleJump";
inline constexpr std::string_view CurrentLevel = "CurrentLevel";

// Per-level keys: the scene's name followed directly by one of these, no separator.
inline constexpr std::string_view UnlockedSuffix = "_unlocked";
inline constexpr std::string_view GemsSuffix = "_gems";
inline constexpr std::string_view TimeSuffix = "_time";
inline constexpr std::string_view SwitchSuffix = "_switch";

inline std::string levelKey(std::string_view sceneName, std::string_view suffix) {
    std::string key(sceneName);
    key += suffix;
    return key;
}

}  // namespace ProgressKeys
}  // namespace gemhop
