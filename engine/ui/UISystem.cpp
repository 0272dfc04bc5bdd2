#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasPainter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/PointerDragHandler.h"
#include "engine/ui/RectTransform.h"

namespace gh {

namespace {

// Layout, drawing and grouping components: a pointer passes them by for a component that
// reacts to it.
bool passive(Component* c) {
    return dynamic_cast<RectTransform*>(c) || dynamic_cast<Graphic*>(c) ||
           dynamic_cast<PanelGroup*>(c) || dynamic_cast<Canvas*>(c);
}

}  // namespace

UISystem::UISystem(Scene& scene) : scene_(scene) {
    input_ = scene.runtime().service<Input>();
    render_ = scene.runtime().service<RenderService>();
}

void UISystem::add(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UISystem::remove(Canvas* c) {
    std::erase(canvases_, c);
}

std::vector<Canvas*> UISystem::sortedCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_) {
        // A canvas inside another is laid out as part of it.
        SceneObject* p = c->object().parent();
        if (p && p->getComponentInParent<Canvas>()) continue;
        out.push_back(c);
    }
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->sequence() < b->sequence();
    });
    return out;
}

void UISystem::layout() {
    if (render_) {
        width_ = render_->width();
        height_ = render_->height();
    }
    for (auto& w : laidOut_)
        if (Widget* widget = w.get()) widget->state_.laidOut = false;
    laidOut_.clear();
    nodes_.clear();
    graphics_.clear();
    stale_ = false;
    for (Canvas* canvas : sortedCanvases()) {
        canvas->scale_ = Canvas::scaleFor(canvas->referenceResolution, width_, height_);
        canvas->rect_ = {0, 0, width_ / canvas->scale_, height_ / canvas->scale_};
        walk(canvas->object(), *canvas, canvas->rect_, 1, true, true, true);
    }
}

void UISystem::walk(SceneObject& o, Canvas& canvas, const Rect& parent, float alpha,
                    bool interactable, bool blocks, bool isRoot) {
    if (!o.activeSelf()) return;
    RectTransform* rt = nullptr;
    PanelGroup* group = nullptr;
    Button* button = nullptr;
    for (auto& c : o.components()) {
        if (!rt) rt = dynamic_cast<RectTransform*>(c.get());
        if (!group) group = dynamic_cast<PanelGroup*>(c.get());
        if (!button) button = dynamic_cast<Button*>(c.get());
    }
    Rect rect = parent;
    if (!isRoot && rt)
        rect = rt->layout(rt->safeArea ? parent.intersect(canvas.safeRect()) : parent);
    if (group && group->enabled()) {
        alpha *= clamp01(group->alpha);
        interactable = interactable && group->interactable;
        blocks = blocks && group->blocksRaycasts;
    }
    Node n{&o,
           &canvas,
           &canvas.object(),
           rect,
           rect.grown(rt ? rt->hitPadding : 0),
           alpha,
           interactable,
           blocks,
           false,
           button,
           graphics_.size(),
           0};
    for (auto& c : o.components()) {
        auto* w = dynamic_cast<Widget*>(c.get());
        if (!w) continue;
        w->state_ = {true, n.rect, n.hitRect, alpha, interactable, blocks, &canvas};
        laidOut_.push_back(w);
        auto* g = dynamic_cast<Graphic*>(w);
        if (!g || !g->enabled()) continue;
        graphics_.push_back(g);
        n.raycastTarget = n.raycastTarget || g->raycastTarget;
    }
    n.endGraphic = graphics_.size();
    nodes_.push_back(n);
    for (SceneObject* child : o.children())
        walk(*child, canvas, rect, alpha, interactable, blocks, false);
}

const UISystem::Node* UISystem::hit(Vec2 pixels) {
    // A widget that reacted to an earlier pointer may have opened or closed a panel.
    if (stale_) layout();
    for (size_t i = nodes_.size(); i-- > 0;) {
        const Node& n = nodes_[i];
        if (!n.raycastTarget || !n.blocksRaycasts) continue;
        if (n.hitRect.contains(n.canvas->fromPixels(pixels))) return &n;
    }
    return nullptr;
}

SceneObject* UISystem::receiver(const Node& n) const {
    for (SceneObject* o = n.object; o; o = o->parent()) {
        for (auto& c : o->components())
            if (!passive(c.get())) return o;
        if (o == n.canvasObject) break;
    }
    return nullptr;
}

const UISystem::Node* UISystem::nodeOf(const SceneObject* o) const {
    for (const Node& n : nodes_)
        if (n.object == o) return &n;
    return nullptr;
}

SceneObject* UISystem::pointerTarget(Vec2 pixels) {
    layout();
    const Node* n = hit(pixels);
    return n && n->interactable ? receiver(*n) : nullptr;
}

SceneObject* UISystem::holder(int pointerId) const {
    for (const Hold& h : holds_)
        if (h.pointerId == pointerId) return h.target.get();
    return nullptr;
}

PointerEvent UISystem::event(int pointerId, Vec2 pixels, Vec2 window, const Canvas* canvas) const {
    return {pointerId, window, canvas ? canvas->fromPixels(pixels) : pixels};
}

void UISystem::deliverDown(SceneObject& target, const PointerEvent& e) {
    stale_ = true;
    std::vector<Component*> cs;
    for (auto& c : target.components()) cs.push_back(c.get());
    for (Component* c : cs) {
        if (target.destroyed()) return;
        if (c->isActiveAndEnabled()) c->onPointerDown(e);
    }
}

void UISystem::deliverUp(SceneObject& target, const PointerEvent& e) {
    stale_ = true;
    std::vector<Component*> cs;
    for (auto& c : target.components()) cs.push_back(c.get());
    for (Component* c : cs) {
        if (target.destroyed()) return;
        if (c->isActiveAndEnabled()) c->onPointerUp(e);
    }
}

void UISystem::deliverDrag(SceneObject& target, const PointerEvent& e) {
    // Pointers first: a handler may add components to its object.
    std::vector<Component*> cs;
    for (auto& c : target.components()) cs.push_back(c.get());
    for (Component* c : cs) {
        if (target.destroyed()) return;
        if (auto* d = dynamic_cast<PointerDragHandler*>(c))
            if (c->isActiveAndEnabled()) d->onPointerDrag(e);
    }
}

void UISystem::press(int pointerId, Vec2 pixels, Vec2 window) {
    // A second down for a held pointer: the first hold lifts, so nothing stays pressed.
    if (holder(pointerId)) release(pointerId, pixels, window);
    std::erase_if(holds_, [&](const Hold& h) { return h.pointerId == pointerId; });
    const Node* n = hit(pixels);
    if (!n) return;  // on no widget: the pointer is nobody's
    SceneObject* target = n->interactable ? receiver(*n) : nullptr;
    // Swallowed taps are held too, so their moves and their up reach nothing beneath.
    holds_.push_back({pointerId, target, n->canvas, pixels});
    if (target) deliverDown(*target, event(pointerId, pixels, window, n->canvas));
}

void UISystem::move(int pointerId, Vec2 pixels, Vec2 window) {
    for (Hold& h : holds_) {
        if (h.pointerId != pointerId) continue;
        h.pixels = pixels;
        if (SceneObject* t = h.target.get())
            deliverDrag(*t, event(pointerId, pixels, window, h.canvas.get()));
        return;
    }
}

void UISystem::release(int pointerId, Vec2 pixels, Vec2 window) {
    auto it = std::find_if(holds_.begin(), holds_.end(),
                           [&](const Hold& h) { return h.pointerId == pointerId; });
    if (it == holds_.end()) return;
    Hold h = *it;
    holds_.erase(it);
    if (SceneObject* t = h.target.get())
        deliverUp(*t, event(pointerId, pixels, window, h.canvas.get()));
}

SceneObject* UISystem::findWidget(const std::string& path) const {
    if (!path.empty() && path[0] == '#') return scene_.findByPath(path.substr(1));
    for (const Node& n : nodes_)
        if (n.object->id() == path) return n.object;
    return nullptr;
}

void UISystem::pressWidget(const std::string& path, bool down, int pointerId) {
    if (!down) {
        for (const Hold& h : holds_)
            if (h.pointerId == pointerId) {
                const Vec2 at = h.pixels;
                release(pointerId, at, at);
                return;
            }
        return;
    }
    if (stale_) layout();
    SceneObject* o = findWidget(path);
    const Node* n = o ? nodeOf(o) : nullptr;
    if (!n) {
        scene_.runtime().log().warn("press: no widget \"" + path + "\" on an active canvas");
        return;
    }
    const Vec2 at = n->canvas->toPixels(n->rect.center());
    if (holder(pointerId)) release(pointerId, at, at);
    std::erase_if(holds_, [&](const Hold& h) { return h.pointerId == pointerId; });
    SceneObject* target = n->interactable ? receiver(*n) : nullptr;
    holds_.push_back({pointerId, target, n->canvas, at});
    if (target) deliverDown(*target, event(pointerId, at, at, n->canvas));
}

void UISystem::afterLateUpdate() {
    if (render_ && input_) {
        if (render_->headless())
            input_->setFallbackWindowSize(
                {static_cast<float>(render_->width()), static_cast<float>(render_->height())});
        // The window keys: F11, or Alt+Enter, switches between window and full screen.
        if (input_->keyDown("F11") ||
            (input_->keyDown("Return") && (input_->key("Left Alt") || input_->key("Right Alt"))))
            render_->toggleFullscreen();
    }
    layout();
    if (!input_) return;
    for (const PointerInput& p : input_->pointers()) {
        const Vec2 px = render_ ? render_->windowToPixels(p.windowPos) : p.windowPos;
        switch (p.phase) {
            case PointerInput::Down:
                press(p.id, px, p.windowPos);
                break;
            case PointerInput::Move:
                move(p.id, px, p.windowPos);
                break;
            case PointerInput::Up:
                release(p.id, px, p.windowPos);
                break;
        }
    }
    for (const WidgetPress& w : input_->widgetPresses())
        pressWidget(w.path, w.phase == PointerInput::Down, w.pointerId);
}

void UISystem::draw(RenderService& render) {
    layout();
    const Canvas* current = nullptr;
    for (const Node& n : nodes_) {
        if (n.firstGraphic == n.endGraphic) continue;
        if (n.canvas != current) current = n.canvas;
        const CanvasPainter painter{render, *current, current->scale(), current->rect().h};
        const Color tint = n.button ? n.button->tint() : Color{};
        for (size_t i = n.firstGraphic; i < n.endGraphic; ++i) graphics_[i]->draw(painter, tint);
    }
}

}  // namespace gh
