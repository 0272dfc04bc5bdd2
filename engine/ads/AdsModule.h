#pragma once

namespace gh {

class Runtime;

// Adds the advertisement service (AdsService): the local stand-in, behaving as the runtime's
// adsMode option says. Throws std::invalid_argument for an unknown mode, and DataError for
// an "adPanel" in the project settings that is not a path. The template itself is checked
// with the rest of the content; content folders of tests may leave it out.
void installAds(Runtime& runtime);

}  // namespace gh
