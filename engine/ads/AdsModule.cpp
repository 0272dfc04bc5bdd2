/*
 * Registers the panel component, then adds the local service under its base type, AdsService, by
 * which AdPanel looks it up.
 */
#include "engine/ads/AdsModule.h"

#include "engine/ads/AdPanel.h"
#include "engine/ads/LocalAdsService.h"

namespace gh {

void installAds(Runtime& runtime) {
    AdPanel::registerType(runtime.registry());
    const auto mode = LocalAdsService::modeNamed(runtime.options().adsMode);
    runtime.addService<AdsService>(std::make_unique<LocalAdsService>(runtime, mode));
}

}  // namespace gh
