/*
 * Runs the life of a scene's objects and components, from creation through the frame stages to
 * destruction. Attaching a component enters it in the lists that the stages walk; its creation
 * hook runs at once, or when the outermost batch closes. The update, start and routine passes go
 * by index, because a hook may attach components and grow a list under them. destroy() just
 * queues, and endOfFrame() removes through destroyNow(), which runs the hooks, drops the raw
 * component pointers and then frees the objects.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Runtime.h"

namespace gh {

Scene::Scene(Runtime& runtime, std::string name) : runtime_(&runtime), name_(std::move(name)) {}

Scene::~Scene() {
    // With the flag set, destroyNow() leaves objects_ at its full length, so the index loop below
    // keeps its place. Objects already taken along with an ancestor are skipped at their own turn.
    tearingDown_ = true;
    // Objects go first: their destroy hooks may still talk to the systems and assets.
    // By index: a destroy hook may create objects (a dropped pickup), and those go too.
    for (size_t i = 0; i < objects_.size(); ++i)
        if (!objects_[i]->destroyed()) destroyNow(*objects_[i]);
    objects_.clear();
    components_.clear();
    toStart_.clear();
    updating_.clear();
    lateUpdating_.clear();
    withRoutines_.clear();
    routinesStartedInPass_.clear();
    // Teardown callbacks run once the objects are freed, but while the systems and assets still
    // exist.
    for (auto& fn : teardown_) fn();
    systems_.clear();
    assets_.clear();
}

std::string Scene::uniqueChildId(const std::string& id, SceneObject* parent) const {
    // Siblings being destroyed do not hold on to their id. With "coin" and "coin~2" in use, a new
    // "coin" fails on both and becomes "coin~3".
    auto taken = [&](const std::string& candidate) {
        if (parent) return parent->findChild(candidate) != nullptr;
        for (auto& o : objects_)
            if (!o->parent() && !o->destroyed() && o->id() == candidate) return true;
        return false;
    };
    if (!taken(id)) return id;
    for (int n = 2;; ++n) {
        std::string candidate = id + "~" + std::to_string(n);
        if (!taken(candidate)) return candidate;
    }
}

SceneObject& Scene::createObject(const std::string& id, SceneObject* parent) {
    objects_.push_back(
        std::make_unique<SceneObject>(*this, uniqueChildId(id.empty() ? "object" : id, parent)));
    SceneObject& o = *objects_.back();
    ++structureCount_;
    // Without keepWorld the local values stay as constructed, so the object is placed relative to
    // its parent. It also takes on the parent's inactive state, if any.
    if (parent) o.setParent(parent, false);
    return o;
}

SceneObject& Scene::instantiate(const std::string& templatePath, Vec3 position, Vec3 rotation) {
    if (!runtime_->templateLoader) throw std::logic_error("no template loader installed");
    return runtime_->templateLoader(*this, templatePath, position, rotation);
}

SceneObject& Scene::instantiate(const TemplateRef& templateRef, Vec3 position, Vec3 rotation) {
    if (!templateRef) throw std::logic_error("instantiate: the template field is empty");
    return instantiate(templateRef.path, position, rotation);
}

// The object stays alive and unflagged until endOfFrame(), so the lists do not shrink under a
// running pass because of this call. Queueing it twice is harmless: the second entry finds it
// destroyed or gone.
void Scene::destroy(SceneObject& object, float delaySeconds) {
    if (object.destroyed()) return;
    if (delaySeconds > 0)
        delayed_.push_back({Ref<SceneObject>(&object), clock_.time + delaySeconds});
    else
        destroyQueue_.push_back(Ref<SceneObject>(&object));
}

std::vector<SceneObject*> Scene::rootObjects() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->parent()) out.push_back(o.get());
    return out;
}

SceneObject* Scene::findByPath(const std::string& idPath) const {
    // "player/stompBox" splits into the root "player" and the rest "stompBox" for findChild().
    // Without a slash, find() gives npos and the whole path is the root's id.
    std::string first = idPath.substr(0, idPath.find('/'));
    for (auto& o : objects_) {
        if (o->parent() || o->destroyed() || o->id() != first) continue;
        if (first.size() == idPath.size()) return o.get();
        return o->findChild(idPath.substr(first.size() + 1));
    }
    return nullptr;
}

// The order of adding is the order in which systems run within each stage. findSystem() returns
// the first entry of a type.
void Scene::addSystem(std::type_index type, std::unique_ptr<SceneSystem> s) {
    systems_.push_back({type, std::move(s)});
}

std::shared_ptr<void> Scene::loadAsset(std::type_index type, const std::string& path) {
    // The type is part of the key, so one path asked for as two types gives two separate assets.
    auto key = std::make_pair(type, path);
    if (auto it = assets_.find(key); it != assets_.end()) return it->second;
    std::shared_ptr<void> asset;
    if (const Runtime::AssetLoader* loader = runtime_->assetLoader(type)) {
        asset = (*loader)(*this, path);
    } else {
        const TypeInfo* info = runtime_->registry().find(type);
        if (!info || info->kind != TypeKind::Asset || !runtime_->registeredAssetLoader)
            throw DataError(path + ": no loader for this kind of asset");
        asset = runtime_->registeredAssetLoader(*this, *info, path);
    }
    // Stored only after the loader has returned: a load that throws leaves no entry, and the next
    // request tries again.
    assets_[key] = asset;
    return asset;
}

void Scene::componentAttached(Component& c, const TypeInfo* type) {
    c.type_ = type ? type : runtime_->registry().typeOf(c);
    // Serials only grow, which lets insertRoutineComponent() restore creation order later.
    c.serial_ = nextComponentSerial_++;
    ++structureCount_;
    components_.push_back(&c);
    toStart_.push_back(&c);
    updating_.push_back(&c);
    lateUpdating_.push_back(&c);
    if (batchDepth_ > 0)
        pendingCreate_.push_back(&c);
    else
        runCreate(c);
}

void Scene::runCreate(Component& c) {
    // Set before the hook, because notifyActive() treats an uncreated component as inactive. If
    // onCreate() switches its object on or off, the enable hooks already follow, and the call
    // below then adds just what is still missing.
    c.created_ = true;
    c.onCreate();
    notifyActive(c);
}

void Scene::endCreationBatch() {
    if (--batchDepth_ > 0) return;
    // Taken out before the hooks run: a component attached by one of them, with no batch open, is
    // created at once and does not grow the list being walked. In nested batches, closing from
    // depth 2 to 1 returns above, and 1 to 0 gets here.
    auto pending = std::move(pendingCreate_);
    pendingCreate_.clear();
    for (Component* c : pending) runCreate(*c);
}

void Scene::discardBatch(size_t firstObjectIndex) {
    if (batchDepth_ > 0) --batchDepth_;
    // New objects are appended, so those made since the load began are the tail from this index.
    if (firstObjectIndex >= objects_.size()) return;
    ++structureCount_;
    std::unordered_set<const Component*> dropped;
    for (size_t i = firstObjectIndex; i < objects_.size(); ++i)
        for (auto& c : objects_[i]->components()) dropped.insert(c.get());
    // Must come before the objects are freed, since the lists hold raw pointers into them.
    forgetComponents(dropped);
    // An aborted tree may hang under an older object: unhook it before freeing.
    for (size_t i = firstObjectIndex; i < objects_.size(); ++i) {
        SceneObject* p = objects_[i]->parent();
        if (p && std::find_if(objects_.begin() + firstObjectIndex, objects_.end(),
                              [p](auto& o) { return o.get() == p; }) == objects_.end())
            std::erase(p->children_, objects_[i].get());
    }
    objects_.erase(objects_.begin() + firstObjectIndex, objects_.end());
}

void Scene::forgetComponents(const std::unordered_set<const Component*>& gone) {
    // Destroy hooks can still search the scene during teardown, so components_ is kept current
    // even then. Erasing preserves order, so the lists stay in creation order.
    auto isGone = [&](Component* c) { return gone.count(c) > 0; };
    std::erase_if(components_, isGone);
    std::erase_if(pendingCreate_, isGone);
    // No frame runs while the scene is torn down: the per-frame lists go at the end.
    if (tearingDown_) return;
    for (auto* list :
         {&toStart_, &updating_, &lateUpdating_, &withRoutines_, &routinesStartedInPass_})
        std::erase_if(*list, isGone);
}

void Scene::activationChanged(SceneObject& o) {
    ++structureCount_;
    // The subtree is gathered before any hook runs, so a hook that re-parents objects does not
    // change who is visited.
    std::vector<SceneObject*> subtree;
    collectSubtree(o, subtree);
    for (SceneObject* s : subtree)
        for (size_t i = 0; i < s->components().size(); ++i) notifyActive(*s->components()[i]);
}

void Scene::notifyActive(Component& c) {
    const bool now = c.created_ && c.isActiveAndEnabled();
    if (now == c.activeNotified_) return;
    // Recorded before the hook: if onEnable() deactivates its own object, the nested call sees the
    // new state and sends the matching onDisable(). Repeated notices without a change stop at the
    // test above.
    c.activeNotified_ = now;
    if (now)
        c.onEnable();
    else
        c.onDisable();
}

void Scene::collectSubtree(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (size_t i = 0; i < o.children_.size(); ++i) collectSubtree(*o.children_[i], out);
}

void Scene::advanceClock(float scaledDt, float unscaledDt) {
    deltaTime_ = scaledDt;
    unscaledDeltaTime_ = unscaledDt;
    // Only scaled time adds up here, so a scaledDt of 0 holds back delayed destroys while the
    // frame number still rises.
    clock_.time += scaledDt;
    ++clock_.frame;
}

void Scene::runStartHooks() {
    // Components created by a start hook get theirs in the same pass.
    bool again = true;
    bool anyStarted = false;
    // Passes repeat until one starts nothing, because a start hook may activate a component that
    // was skipped earlier. If the entry at index 3 wakes the one at index 0, the next pass starts
    // it. Entries still inactive stay listed for a later frame.
    while (again) {
        again = false;
        for (size_t i = 0; i < toStart_.size(); ++i) {
            Component* c = toStart_[i];
            if (c->started_ || !c->created_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->onStart();
            again = anyStarted = true;
        }
    }
    if (anyStarted) std::erase_if(toStart_, [](Component* c) { return c->started_; });
}

void Scene::runPhysics(float scaledDt) {
    for (auto& [t, s] : systems_) s->physicsStage(scaledDt);
}

void Scene::runUpdate() {
    const size_t n = updating_.size();  // components added now wait for the next frame
    bool drop = false;
    for (size_t i = 0; i < n; ++i) {
        Component* c = updating_[i];
        if (c->started_ && c->isActiveAndEnabled()) {
            c->onUpdate();
            drop |= c->noUpdate_;
        }
    }
    // Erased after the loop, since removing an entry during it would shift the next one past the
    // index.
    if (drop) std::erase_if(updating_, [](Component* c) { return c->noUpdate_; });
}

void Scene::runAfterUpdate(float scaledDt) {
    for (auto& [t, s] : systems_) s->afterUpdate(scaledDt);
}

void Scene::routineStarted(Component& c) {
    c.inRoutineList_ = true;
    // A routine started during the pass has just run up to its first wait, which cannot be
    // due before the next frame: it joins the list after the pass.
    if (resumingRoutines_)
        routinesStartedInPass_.push_back(&c);
    else
        insertRoutineComponent(c);
}

void Scene::insertRoutineComponent(Component& c) {
    // Keeps the list sorted by serial: with 2, 5 and 9 present, 7 goes in before 9. Doing this
    // during the resume pass could shift the current entry to the next index and resume it twice.
    auto at = std::lower_bound(withRoutines_.begin(), withRoutines_.end(), c.serial_,
                               [](const Component* x, uint64_t s) { return x->serial_ < s; });
    withRoutines_.insert(at, &c);
}

void Scene::runRoutines() {
    // Routines run on while their object is inactive; they end only with it.
    resumingRoutines_ = true;
    for (size_t i = 0; i < withRoutines_.size(); ++i) withRoutines_[i]->resumeRoutines();
    resumingRoutines_ = false;
    // Components with no routines left drop out, and clearing the flag records that they are no
    // longer listed.
    std::erase_if(withRoutines_, [](Component* c) {
        if (!c->routines_.empty()) return false;
        c->inRoutineList_ = false;
        return true;
    });
    auto added = std::move(routinesStartedInPass_);
    routinesStartedInPass_.clear();
    for (Component* c : added)
        if (!c->routines_.empty())
            insertRoutineComponent(*c);
        else
            c->inRoutineList_ = false;
}

void Scene::runLateUpdate() {
    // As in runUpdate(), the length is fixed up front, and entries are dropped only after the
    // loop.
    const size_t n = lateUpdating_.size();
    bool drop = false;
    for (size_t i = 0; i < n; ++i) {
        Component* c = lateUpdating_[i];
        if (c->started_ && c->isActiveAndEnabled()) {
            c->onLateUpdate();
            drop |= c->noLateUpdate_;
        }
    }
    if (drop) std::erase_if(lateUpdating_, [](Component* c) { return c->noLateUpdate_; });
}

void Scene::runAfterLateUpdate() {
    for (auto& [t, s] : systems_) s->afterLateUpdate();
}

void Scene::drawDebug(DebugDraw& draw) {
    // Walked by iterator, unlike the update passes, so onDrawDebug() must not attach components.
    // Components that have not started yet are drawn too.
    for (Component* c : components_)
        if (c->isActiveAndEnabled()) c->onDrawDebug(draw);
}

void Scene::endOfFrame() {
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        if (!it->object) {
            it = delayed_.erase(it);
        } else if (clock_.time + 1e-9 >= it->at) {
            destroyQueue_.push_back(it->object);
            it = delayed_.erase(it);
        } else {
            ++it;
        }
    }
    // Destroy hooks may queue more objects; they go in the same frame.
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : queue)
            if (SceneObject* o = ref.get(); o && !o->destroyed()) destroyNow(*o);
    }
}

void Scene::releaseDetaching(SceneObject& o) {
    for (size_t i = 0; i < o.children_.size();) {
        SceneObject* child = o.children_[i];
        // A detached child takes its own children along, so the walk does not go below it.
        if (child->detachOnParentDestroy && !child->destroyQueued_) {
            child->setParent(nullptr);  // leaves children_, so the same index is the next one
        } else {
            releaseDetaching(*child);
            ++i;
        }
    }
}

void Scene::destroyNow(SceneObject& root) {
    // Detaching must precede the collection below, or the released objects would be destroyed with
    // the rest.
    if (!tearingDown_) releaseDetaching(root);
    std::vector<SceneObject*> subtree;
    collectSubtree(root, subtree);
    // The whole subtree is flagged before the first hook, so hooks see destroyed() on each of
    // these objects, lookups by id skip them and destroy() ignores them.
    for (SceneObject* o : subtree) o->destroyQueued_ = true;
    ++structureCount_;
    for (SceneObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.activeNotified_) {
                c.activeNotified_ = false;
                c.onDisable();
            }
            // Hooks stay paired: onDisable() goes only to a component last told it was active,
            // onDestroy() only to one whose creation hook was begun.
            if (c.created_) c.onDestroy();
            for (auto& un : c.unpublish_) un();
            c.unpublish_.clear();
            c.destroyRoutines();
        }
        for (auto& [t, s] : systems_) s->objectDestroyed(*o);
    }
    // Only the root is unlinked; links inside the subtree go when its objects are freed.
    if (root.parent_) std::erase(root.parent_->children_, &root);
    root.parent_ = nullptr;
    root.transformChanged(true);
    std::unordered_set<const Component*> gone;
    std::unordered_set<const SceneObject*> goneObjects(subtree.begin(), subtree.end());
    for (SceneObject* o : subtree)
        for (auto& c : o->components_) gone.insert(c.get());
    // The pointers are dropped while the components still exist; the erase below then frees them
    // with their objects.
    forgetComponents(gone);
    if (!tearingDown_)
        std::erase_if(objects_, [&](auto& o) { return goneObjects.count(o.get()) > 0; });
}

}  // namespace gh
