#pragma once

namespace gh {

class Runtime;

// Adds the advertisement service (AdsService): the local stand-in, behaving as the runtime's
// adsMode option says. Throws std::invalid_argument for an unknown mode, and DataError for
// an "adPanel" in the project settings that names no file.
void installAds(Runtime& runtime);

}  // namespace gh
