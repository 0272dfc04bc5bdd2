/*
 * Hooks animation into a Runtime by registering the component type, the controller loader and the
 * per-scene system.
 */
#include "engine/anim/AnimModule.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/render/Sprite.h"

namespace gh {

void installAnim(Runtime& runtime) {
    Animator::registerType(runtime.registry());
    runtime.addAssetLoader<AnimatorController>([](Scene& scene, const std::string& path) {
        // The lookup holds the scene by reference, which is enough because parse() calls it only
        // while running and does not keep it.
        return AnimatorController::parse(
            scene.runtime().content().readText(path), path,
            [&scene](const std::string& ref) { return &Sprite::lookup(scene, ref); });
    });
    runtime.addSystem<AnimatorSystem>([](Scene& s) { return std::make_unique<AnimatorSystem>(s); });
}

}  // namespace gh
