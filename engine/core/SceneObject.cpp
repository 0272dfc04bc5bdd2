/*
 * Keeps an object's place in the tree, its transform and its active state consistent. Setters
 * change local values and mark the subtree's world values stale; ensureWorld() recomputes them on
 * the next read, from the nearest valid ancestor down. Activity works the other way: it is pushed
 * down the subtree at once, and the scene then sends the enable and disable hooks. Subtree walks
 * share one scratch stack owned by the scene, so they must not nest.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace gh {

const LifeToken& lifeTokenOf(const SceneObject* o) {
    return o->life();
}
const LifeToken& lifeTokenOf(const Component* c) {
    // A component has no token of its own: it lives exactly as long as the object that owns it.
    return c->object().life();
}

SceneObject::SceneObject(Scene& scene, std::string id)
    : name(id), scene_(&scene), id_(std::move(id)), life_(std::make_shared<const int>(0)) {}

SceneObject::~SceneObject() = default;

std::string SceneObject::idPath() const {
    // Walked without recursion: a chain of parents may be long.
    size_t length = 0;
    // Each id counts one extra for a slash, and the top one has none. "player/stompBox" gives 7 +
    // 9 - 1 = 15 characters; "stompBox" is written at 7, the slash at 6 is stepped over, and
    // "player" lands at 0.
    for (const SceneObject* o = this; o; o = o->parent_) length += o->id_.size() + 1;
    std::string path(length - 1, '/');
    size_t end = path.size();
    for (const SceneObject* o = this; o; o = o->parent_) {
        end -= o->id_.size();
        path.replace(end, o->id_.size(), o->id_);
        if (end) --end;
    }
    return path;
}

void SceneObject::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // The flags of the whole subtree are settled before any hook can read them.
    refreshActiveInHierarchy();
    scene_->activationChanged(*this);
}

namespace {

// Visits `root` and the objects under it through a scratch stack rather than recursion: trees
// can be deep. `visit` returns whether to go on into the object's children.
template <class Visit>
void walkSubtree(SceneObject* root, std::vector<SceneObject*>& stack, Visit visit) {
    stack.clear();
    stack.push_back(root);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // Children are pushed after their parent's visit, so a visitor can rely on the parent
        // being up to date. Siblings come out last first.
        if (visit(o)) stack.insert(stack.end(), o->children().begin(), o->children().end());
    }
}

}  // namespace

void SceneObject::refreshActiveInHierarchy() {
    walkSubtree(this, scene_->walkScratch_, [this](SceneObject* o) {
        const bool now = o->active_ && (!o->parent_ || o->parent_->activeInHierarchy_);
        // A subtree whose flag stays has its own flags right already (except the root, whose
        // own active flag may be what changed).
        if (now == o->activeInHierarchy_ && o != this) return false;
        o->activeInHierarchy_ = now;
        return true;
    });
}

void SceneObject::setLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    ++scene_->changeCount_;
}

void SceneObject::transformChanged(bool scale) {
    // One stamp serves the whole change. The walk does not stop at objects already stale, because
    // their versions must still rise for those who compare them.
    const uint64_t now = ++scene_->changeCount_;
    localChangedAt_ = now;
    walkSubtree(this, scene_->walkScratch_, [now, scale](SceneObject* o) {
        o->worldValid_ = false;
        ++o->transformVersion_;
        if (scale) o->scaleChangedAt_ = now;
        return true;
    });
}

void SceneObject::ensureWorld() const {
    if (worldValid_) return;
    Affine local = Affine::trs(localPosition_, localRotation_, localScale_);
    if (parent_) {
        // A valid object has valid ancestors, so this climb ends at the first valid one. Rotation
        // is summed and scale multiplied per axis, not read back from the matrix: scale 2 over 3
        // gives 6.
        parent_->ensureWorld();
        toWorld_ = parent_->toWorld_ * local;
        worldRotation_ = parent_->worldRotation_ + localRotation_;
        const Vec3 p = parent_->worldScale_;
        worldScale_ = {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
    } else {
        toWorld_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldValid_ = true;
}

Affine SceneObject::localToWorld() const {
    ensureWorld();
    return toWorld_;
}

Vec3 SceneObject::position() const {
    // Needs just the parent's matrix, so the object's own world values may stay stale.
    return parent_ ? parent_->localToWorld().apply(localPosition_) : localPosition_;
}

void SceneObject::setPosition(Vec3 world) {
    // Under an unrotated parent at x = 10 with scale 2, world x = 14 becomes local x = 2.
    setLocalPosition(parent_ ? parent_->localToWorld().inverse().apply(world) : world);
}

Vec3 SceneObject::rotation() const {
    ensureWorld();
    return worldRotation_;
}

void SceneObject::setRotation(Vec3 world) {
    // Inverts the sum made in ensureWorld(): world 90 under a parent at 30 gives local 60.
    setLocalRotation(parent_ ? world - parent_->rotation() : world);
}

Vec3 SceneObject::lossyScale() const {
    ensureWorld();
    return worldScale_;
}

namespace {
Vec3 unit(Vec3 v) {
    float len = v.length();
    // A zero vector is returned as it is, which avoids dividing by zero.
    return len > 0 ? v * (1.0f / len) : v;
}
}  // namespace

Vec3 SceneObject::right() const {
    return unit(localToWorld().applyDirection({1, 0, 0}));
}
Vec3 SceneObject::up() const {
    return unit(localToWorld().applyDirection({0, 1, 0}));
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // World values must be read before the links change, as they depend on the old parent.
    const Vec3 worldPos = position();
    const Vec3 worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = activeInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    ++scene_->structureCount_;
    transformChanged(true);
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
        if (parent_) {
            Vec3 ps = parent_->lossyScale();
            // World scale 6 under a parent scale of 2 gives local 3. A parent axis of 0 cannot be
            // divided out, so the world value is used as the local one.
            auto div = [](float a, float b) { return b != 0 ? a / b : a; };
            setLocalScale(
                {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
        } else {
            setLocalScale(worldScale);
        }
    }
    refreshActiveInHierarchy();
    // Comes last, so hooks see the final parent and transform, and is skipped if the effective
    // state did not flip.
    if (wasActive != activeInHierarchy()) scene_->activationChanged(*this);
}

SceneObject* SceneObject::findChild(const std::string& idPath) const {
    const SceneObject* cur = this;
    size_t start = 0;
    while (start <= idPath.size()) {
        size_t slash = idPath.find('/', start);
        std::string part =
            idPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const SceneObject* next = nullptr;
        // There is no early exit, so among siblings sharing an id the last one wins. This can
        // happen after setParent(), which does not rename.
        for (auto* c : cur->children_)
            if (c->id_ == part && !c->destroyQueued_) next = c;
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<SceneObject*>(cur);
}

Component& SceneObject::attach(std::unique_ptr<Component> c, const TypeInfo* type) {
    Component& ref = *c;
    // The owner is set and the component stored before the scene hears of it, because its creation
    // hook may run inside componentAttached().
    c->object_ = this;
    components_.push_back(std::move(c));
    scene_->componentAttached(ref, type);
    return ref;
}

}  // namespace gh
