/*
 * Installs the engine's modules on a Runtime one after another, then ties audio to the window's
 * focus.
 */
#include "engine/app/Engine.h"

#include "engine/ads/AdsModule.h"
#include "engine/anim/AnimModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioService.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/RenderModule.h"
#include "engine/tiles/TilesModule.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/UIModule.h"

namespace gh {

void installEngine(Runtime& runtime) {
    SceneLoader::install(runtime);
    installTiles(runtime);
    installPhysics(runtime);
    installTween(runtime);
    installRender(runtime);
    installAnim(runtime);
    // Must stay ahead of the focus hookup below, which uses the Input service without a null
    // check.
    installInput(runtime);
    installUI(runtime);
    // The hookup also looks for AudioService, and without one it is skipped silently.
    installAudio(runtime);
    installAds(runtime);
    // Sound stops while the game is off the screen.
    if (auto* audio = runtime.service<AudioService>())
        runtime.service<Input>()->addFocusListener([audio](bool f) { audio->focusChanged(f); });
}

}  // namespace gh
