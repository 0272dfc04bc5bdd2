/*
 * Keeps a scene's moves in one list and advances them in afterUpdate(). add() appends a move; on
 * later frames advance() spends the frame's time on its waits and legs, beginLeg() fixes the start
 * and target of a move-to, and apply() writes the position. Moves that end during the pass are
 * only marked done and are erased after it. Their completions are collected as separate records
 * and called last.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/tween/Easing.h"

namespace gh {

TweenId TweenSystem::moveBy(SceneObject& object, const TweenArgs& args) {
    return add(Kind::By, object, args);
}

TweenId TweenSystem::moveTo(SceneObject& object, const TweenArgs& args) {
    return add(Kind::To, object, args);
}

TweenId TweenSystem::add(Kind kind, SceneObject& object, const TweenArgs& args) {
    Tween t;
    t.id = nextId_++;
    t.kind = kind;
    t.object = &object;
    t.key = &object;
    t.args = args;
    // A negative time or delay (or NaN) counts as none.
    if (!(t.args.time > 0)) t.args.time = 0;
    if (!(t.args.delay > 0)) t.args.delay = 0;
    // Only reported: the number is kept, and ease() treats it as linear at each step.
    if (!validEase(args.easeType))
        scene_->runtime().log().error("tween of '" + object.idPath() + "': easeType " +
                                      std::to_string(args.easeType) +
                                      " is not a curve (0..32); moving linearly");
    // Remembers that a target was named, so if it is destroyed the completion is skipped instead
    // of falling back to the moved object.
    t.hasTarget = args.oncompletetarget != nullptr;
    t.target = args.oncompletetarget;
    t.createdFrame = scene_->clock().frame;
    tweens_.push_back(std::move(t));
    return tweens_.back().id;
}

void TweenSystem::stop(TweenId id) {
    std::erase_if(tweens_, [&](const Tween& t) { return t.id == id; });
}

void TweenSystem::stopAll(const SceneObject& object) {
    std::erase_if(tweens_, [&](const Tween& t) { return t.key == &object; });
}

bool TweenSystem::running(TweenId id) const {
    // A finished move stays in the list until the pass ends, so done has to be tested too.
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return t.id == id && !t.done; });
}

size_t TweenSystem::count(const SceneObject& object) const {
    return std::count_if(tweens_.begin(), tweens_.end(),
                         [&](const Tween& t) { return t.key == &object && !t.done; });
}

void TweenSystem::objectDestroyed(SceneObject& object) {
    stopAll(object);
}

void TweenSystem::afterUpdate(float scaledDt) {
    std::vector<Completion> completions;
    const uint64_t frame = scene_->clock().frame;
    // Move-bys first, so a move-to has the last word on the axes it names.
    for (Kind pass : {Kind::By, Kind::To})
        for (size_t i = 0; i < tweens_.size(); ++i) {
            Tween& t = tweens_[i];
            if (t.kind != pass || t.done || t.createdFrame == frame) continue;
            advance(t, scaledDt, completions);
        }
    // Erased before the completions run, so running() and count() no longer see the ended moves
    // from inside an operation.
    std::erase_if(tweens_, [](const Tween& t) { return t.done; });

    // Completions run last: they may start new moves.
    Registry& registry = scene_->runtime().registry();
    for (Completion& c : completions) {
        // Resolved one at a time, since an earlier completion may have destroyed this target.
        SceneObject* target = c.target.get();
        if (!target) continue;
        std::string error;
        if (!registry.invokeByName(*target, c.op, {}, &error))
            scene_->runtime().log().error("tween of '" + c.movedPath + "': oncomplete \"" + c.op +
                                          "\": " + error);
    }
}

void TweenSystem::advance(Tween& t, double dt, std::vector<Completion>& completions) {
    SceneObject* o = t.object.get();
    if (!o) {
        t.done = true;
        return;
    }
    const double delay = t.args.delay, time = t.args.time;
    double remaining = dt;
    // One frame can cross several phases, each passing on the time it leaves. With delay 0.1, time
    // 0.2 and dt 0.25, the wait takes 0.1 and the leg gets 0.15, so it is drawn at 0.15 / 0.2 =
    // 0.75.
    for (;;) {
        if (!t.moving) {
            if (remaining < delay - t.elapsed) {
                t.elapsed += remaining;
                return;
            }
            remaining -= std::max(0.0, delay - t.elapsed);
            t.elapsed = 0;
            t.moving = true;
            beginLeg(t, *o);
        }
        // With time 0 and no negative remainder this test fails, which keeps the division below
        // from dividing by zero.
        if (remaining < time - t.elapsed) {
            t.elapsed += remaining;
            apply(t, *o, t.elapsed / time);
            return;
        }
        remaining -= std::max(0.0, time - t.elapsed);
        // Finishes the leg at exactly 1 however far dt overran it, before the move ends or turns
        // back.
        apply(t, *o, 1);
        if (t.args.loopType != LoopType::PingPong) {
            t.done = true;
            // The path is stored now because the moved object may be gone by the time an error
            // message needs it.
            if (!t.args.oncomplete.empty())
                completions.push_back(
                    {t.hasTarget ? t.target : Ref<SceneObject>(o), t.args.oncomplete, o->idPath()});
            return;
        }
        t.reverse = !t.reverse;
        t.moving = false;
        t.elapsed = 0;
        // A cycle too short to matter turns once a frame, so a tiny delay cannot spin here.
        if (delay + time < 1e-4) return;
    }
}

void TweenSystem::beginLeg(Tween& t, SceneObject& o) {
    // Only the first leg records the points. Recording again on the way back of a ping-pong would
    // take the far end as the start.
    if (t.begun) return;
    t.begun = true;
    if (t.kind != Kind::To) return;
    t.from = o.position();
    t.to = {t.args.x.value_or(t.from.x), t.args.y.value_or(t.from.y), t.from.z};
    // Testing begun rather than moving also ends a ping-pong that is resting between legs, while a
    // move-to still in its first delay survives and takes over later. The others are marked, not
    // erased, because the caller still holds a reference into this list.
    for (Tween& other : tweens_)
        if (&other != &t && other.kind == Kind::To && other.key == t.key && other.begun)
            other.done = true;
}

void TweenSystem::apply(Tween& t, SceneObject& o, double u) {
    // The way back runs the time from 1 to 0 before easing, so it retraces the same path: a
    // quarter of the way into it, the curve is read at 0.75.
    const float along = t.reverse ? static_cast<float>(1 - u) : static_cast<float>(u);
    const float f = ease(t.args.easeType, along);
    if (t.kind == Kind::By) {
        // Adds only the change since the last step: going from 0.25 to 0.4 with x = 10 moves the
        // object 1.5 to its right. When f falls, the step is negative and takes the offset back.
        const float step = f - t.shown;
        t.shown = f;
        // The axes are read at every step, so an object that turns during the move bends its path.
        const Vec3 delta =
            o.right() * (t.args.x.value_or(0) * step) + o.up() * (t.args.y.value_or(0) * step);
        if (delta != Vec3{}) o.setPosition(o.position() + delta);
        return;
    }
    // Starts from the current position, so z and an axis not given keep what other code wrote
    // there.
    Vec3 p = o.position();
    // Written so that the end of the move lands exactly on the target.
    if (t.args.x) p.x = t.from.x * (1 - f) + t.to.x * f;
    if (t.args.y) p.y = t.from.y * (1 - f) + t.to.y * f;
    o.setPosition(p);
}

}  // namespace gh
