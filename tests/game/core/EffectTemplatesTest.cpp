// The one-shot effects of the content: each plays its whole clip once where it is made, then
// DestroyOverTime takes it away as the clip ends, neither cut short nor left standing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;

TEST(EffectTemplates, EachPlaysItsClipOnceAndIsGoneWhenItEnds) {
    constexpr float dt = 1.0f / 60.0f;
    for (const char* path :
         {"templates/effects/gemSparkle.json", "templates/effects/heartSparkle.json",
          "templates/effects/playerDeath.json"}) {
        SCOPED_TRACE(path);
        gemhop::test::GameTestRuntime rt;
        rt.load(R"({"objects": []})");
        // The Ref turns false once the object is destroyed, which is how the loops below notice
        // the removal.
        Ref<SceneObject> effect(&rt.scene().instantiate(path, {3, 4, 0}));
        Animator* anim = effect->getComponent<Animator>();
        ASSERT_NE(anim, nullptr);
        const auto& clip = anim->controller->states()[anim->controller->defaultState()].clip;
        // A looping clip would have no end for the removal to match.
        ASSERT_FALSE(clip.loop);

        std::vector<std::string> shown;
        int framesAlive = 0;
        // The limit of 600 frames, 10 s, ends the loop for an effect that is never removed; the
        // upper bound on its life then fails.
        while (effect && framesAlive < 600) {
            rt.frames(1, dt);
            // The frame just run may have destroyed the effect, and the plain pointer anim must
            // not be used after that.
            if (!effect) break;
            ++framesAlive;
            const std::string frame = anim->currentFrameRef();
            // A picture stays up for several frames, so repeats in a row are folded into one
            // entry.
            if (shown.empty() || shown.back() != frame) shown.push_back(frame);
        }
        EXPECT_EQ(shown, clip.refs) << "every frame once, in order";
        const double lived = framesAlive * dt;
        // For a clip of 0.5 s, 30 frames, this accepts lives of about 29 to 32 frames.
        EXPECT_GE(lived, clip.length() - dt) << "cut short";
        EXPECT_LE(lived, clip.length() + 2 * dt) << "left standing";
    }
}

TEST(EffectTemplates, APausedGameHoldsAnEffect) {
    gemhop::test::GameTestRuntime rt;
    rt.load(R"({"objects": []})");
    Ref<SceneObject> effect(&rt.scene().instantiate("templates/effects/playerDeath.json", {}));
    rt.frames(2);
    rt->setTimeScale(0);
    rt.frames(120);
    EXPECT_TRUE(effect) << "the pause menu stops the clock the removal waits on";
    rt->setTimeScale(1);
    rt.frames(60);
    EXPECT_FALSE(effect);
}
