#pragma once

namespace gemhop {

// The sound bank's effect slots: one numbering shared by every scene. Slots 0 to 2 are left
// to level data (action lists that call PlaySFX with a fixed slot).
namespace SoundSlot {
inline constexpr int Stomp = 3;       // an enemy is stomped
inline constexpr int MapConfirm = 4;  // entering a level from the world map
inline constexpr int MapMove = 5;     // the map marker sets off to a neighbouring point
inline constexpr int Gem = 6;         // a gem is collected
inline constexpr int Heart = 7;       // a heart restores health
inline constexpr int Death = 8;       // the player dies
inline constexpr int Hit = 9;         // the player takes a hit
inline constexpr int Jump = 10;       // ground and air jumps alike
}  // namespace SoundSlot

}  // namespace gemhop
