#include "engine/anim/AnimatorSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"

namespace gh {

void AnimatorSystem::afterUpdate(float scaledDt) {
    if (!(scaledDt > 0)) return;  // paused: not even a transition fires
    // By index: an animator's state change may enable or disable others.
    for (size_t i = 0; i < active_.size(); ++i) active_[i]->advance(scaledDt);
}

void AnimatorSystem::remove(Animator* a) {
    std::erase(active_, a);
}

}  // namespace gh
