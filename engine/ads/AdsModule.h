#pragma once

namespace gh {

class Runtime;

// Adds the advertisement service (AdsService): the local stand-in, behaving as the runtime's
// adsMode option says. Throws std::invalid_argument for an unknown mode.
void installAds(Runtime& runtime);

}  // namespace gh
