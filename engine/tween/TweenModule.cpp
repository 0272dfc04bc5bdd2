/*
 * Hands the runtime a factory that builds the tween system for a given scene.
 */
#include "engine/tween/TweenModule.h"

#include "engine/tween/TweenSystem.h"

namespace gh {

void installTween(Runtime& runtime) {
    runtime.addSystem<TweenSystem>([](Scene& s) { return std::make_unique<TweenSystem>(s); });
}

}  // namespace gh
