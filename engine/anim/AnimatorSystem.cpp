#include "engine/anim/AnimatorSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"

namespace gh {

void AnimatorSystem::afterUpdate(float scaledDt) {
    if (!(scaledDt > 0)) return;  // paused: not even a transition fires
    for (Animator* a : scene_->findAll<Animator>())
        if (a->enabled()) a->advance(scaledDt);
}

}  // namespace gh
