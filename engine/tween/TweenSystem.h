#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"
#include "engine/tween/TweenArgs.h"

namespace gh {

class Scene;
class SceneObject;

using TweenId = uint64_t;

// The scene's tweened moves. Moves advance on scaled time after the per-frame hooks (so a
// paused game freezes them) and set positions directly; physics picks the change up. A move
// started during a frame first advances on the next frame, like a routine's wait. Moves run
// on while their object is inactive, as routines do.
//
// - moveBy: offset ("x", "y") along the object's own right and up axes, from wherever it is
//   when the move begins (after the delay). It adds its share of the offset to the position
//   each frame, so it combines with anything else moving the object.
// - moveTo: to the world "x", "y" (an axis not given is left alone; z never changes), from
//   where it is when the move begins.
// - "pingPong" repeats for ever: wait the delay, move there, wait the delay, move back (the
//   way back is the way there played backwards), and so on. One cycle lasts 2 × (delay +
//   time). A looping move never completes.
// - When a move that does not loop ends, the operation named by "oncomplete" is called with
//   no arguments on "oncompletetarget" (default: the moved object); a name that no component
//   there has is logged as an error. A target destroyed meanwhile is skipped.
//
// Two moves on one object: nothing is refused and move-bys never cancel anything, so two
// move-bys add up (two presses of a switch move it twice as far). A move-to, though, owns
// the axes it names: when it begins (after its delay) it ends any move-to already moving the
// same object, without calling that one's completion, and each frame move-tos write after
// move-bys. A move whose object is destroyed just ends, without completion.
class TweenSystem : public SceneSystem {
  public:
    explicit TweenSystem(Scene& scene) : scene_(&scene) {}

    TweenId moveBy(SceneObject& object, const TweenArgs& args);
    TweenId moveTo(SceneObject& object, const TweenArgs& args);

    // Ends a move (or every move of an object) where it stands, without its completion.
    void stop(TweenId id);
    void stopAll(const SceneObject& object);
    // Whether a move is still waiting or moving; how many are on an object.
    bool running(TweenId id) const;
    size_t count(const SceneObject& object) const;

    void afterUpdate(float scaledDt) override;
    void objectDestroyed(SceneObject& object) override;

  private:
    enum class Kind { By, To };
    struct Tween {
        TweenId id = 0;
        Kind kind = Kind::By;
        Ref<SceneObject> object;
        const SceneObject* key = nullptr;  // for lookups once the object is gone
        TweenArgs args;
        bool hasTarget = false;
        Ref<SceneObject> target;
        uint64_t createdFrame = 0;
        bool moving = false;   // false while waiting its delay
        bool begun = false;    // the first leg has begun (start point recorded)
        bool reverse = false;  // on the way back of a ping-pong
        bool done = false;
        double elapsed = 0;  // in the current wait or leg
        float shown = 0;     // eased fraction last applied
        Vec3 from, to;       // move-to: start and target
    };
    struct Completion {
        Ref<SceneObject> target;
        std::string op;
        std::string movedPath;
    };

    TweenId add(Kind kind, SceneObject& object, const TweenArgs& args);
    void advance(Tween& t, double dt, std::vector<Completion>& completions);
    void beginLeg(Tween& t, SceneObject& o);
    void apply(Tween& t, SceneObject& o, double u);

    Scene* scene_;
    std::vector<Tween> tweens_;
    TweenId nextId_ = 1;
};

}  // namespace gh
