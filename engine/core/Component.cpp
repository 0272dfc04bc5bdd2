/*
 * Gives a component its links to the scene's services and runs the routines it owns. Scene,
 * runtime, log and random are all reached through the owning object, so that pointer must be set
 * before they are used. A started routine runs to its first wait, then resumeRoutines continues it
 * whenever the scene clock makes it due. Stopping only marks a slot; a sweep erases marked and
 * finished slots once no routine is in the middle of a resume.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace gh {

Component::~Component() {
    destroyRoutines();
}

Scene& Component::scene() const {
    return object_->scene();
}
Runtime& Component::runtime() const {
    return object_->scene().runtime();
}
Log& Component::log() const {
    return runtime().log();
}
Random& Component::random() const {
    return runtime().random();
}
float Component::deltaTime() const {
    return scene().deltaTime();
}

const std::string& Component::typeName() const {
    static const std::string unknown = "(unregistered component)";
    return type_ ? type_->name : unknown;
}

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    // Stored before the scene is told, so that isActiveAndEnabled already gives the new answer
    // during the notification.
    enabled_ = e;
    scene().activationChanged(*object_);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !object_->destroyed() && object_->activeInHierarchy();
}

RoutineId Component::startRoutine(std::string debugName, Routine routine) {
    // Ids count up from 1, so 0 can stand for "nothing started", and stopping 0 matches no slot.
    if (!routine.valid()) return 0;
    routine.handle().promise().clock = &scene().clock();
    const RoutineId id = nextRoutineId_++;
    routines_.push_back({id, std::move(debugName), std::move(routine)});
    if (!inRoutineList_) scene().routineStarted(*this);
    // Runs at once up to its first wait, like any call would.
    resumeAt(routines_.size() - 1);
    // A routine may start another one. Sweeping inside that nested call would shift the slots and
    // break the index the outer resumeAt still uses.
    if (resuming_ == 0) sweepRoutines();
    return id;
}

void Component::stopRoutine(RoutineId id) {
    for (auto& r : routines_)
        if (r.id == id) r.cancelled = true;
    // A routine cannot be destroyed while it runs; the sweep after it suspends removes it.
    if (resuming_ == 0) sweepRoutines();
}

void Component::stopAllRoutines() {
    for (auto& r : routines_) r.cancelled = true;
    if (resuming_ == 0) sweepRoutines();
}

size_t Component::runningRoutines() const {
    return std::count_if(routines_.begin(), routines_.end(),
                         [](const RoutineSlot& r) { return !r.cancelled && !r.routine.done(); });
}

void Component::resumeAt(size_t index) {
    // The handle is a copy, so it stays usable when the routine starts others and the vector
    // reallocates.
    auto handle = routines_[index].routine.handle();
    ++resuming_;
    handle.resume();
    --resuming_;
    // The vector may have grown while the routine ran; indices stay valid (no erasure
    // while resuming), references do not.
    auto& slot = routines_[index];
    // An exception that left the routine is held in its promise. It ends this routine alone: the
    // slot is cancelled for the next sweep and the error logged.
    if (auto err = handle.promise().error) {
        handle.promise().error = nullptr;
        slot.cancelled = true;
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        log().error("routine " + slot.name + " of " + typeName() + " on '" + object_->idPath() +
                    "' stopped: " + what);
    }
}

void Component::resumeRoutines() {
    const SceneClock& clock = scene().clock();
    // The size is read again on each pass, so routines added during the loop are visited too, and
    // resumed only if already due.
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto& r = routines_[i];
        if (r.cancelled || r.routine.done() || !r.routine.due(clock)) continue;
        resumeAt(i);
    }
    sweepRoutines();
}

void Component::sweepRoutines() {
    std::erase_if(routines_, [](const RoutineSlot& r) { return r.cancelled || r.routine.done(); });
}

void Component::destroyRoutines() {
    routines_.clear();
}

}  // namespace gh
