#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasPainter.h"
#include "engine/ui/FocusGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/PointerDragHandler.h"
#include "engine/ui/RectTransform.h"

namespace gh {

namespace {

// Layout, drawing and grouping components: a pointer passes them by for a component that
// reacts to it.
bool passive(Component* c) {
    return dynamic_cast<RectTransform*>(c) || dynamic_cast<Graphic*>(c) ||
           dynamic_cast<PanelGroup*>(c) || dynamic_cast<Canvas*>(c) || dynamic_cast<FocusGroup*>(c);
}

// The pointer that a key's or controller's press of the focused button holds; below every
// finger, the mouse and the input script's presses.
constexpr int kFocusPointer = -1000000;
// A direction counts once the stick (or a key, or the d-pad) is past the first value, and
// until it falls below the second.
constexpr float kDirectionOn = 0.5f, kDirectionOff = 0.3f;
// Held, it moves the focus again after the delay, then at the interval (real seconds).
constexpr float kRepeatDelay = 0.4f, kRepeatInterval = 0.12f;

bool isWithin(const SceneObject* o, const SceneObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

}  // namespace

UISystem::UISystem(Scene& scene) : scene_(scene) {
    input_ = scene.runtime().service<Input>();
    render_ = scene.runtime().service<RenderService>();
}

void UISystem::add(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
    layoutDirty_ = true;
}

void UISystem::remove(Canvas* c) {
    std::erase(canvases_, c);
    layoutDirty_ = true;
}

void UISystem::add(FocusGroup* g) {
    if (std::find(menus_.begin(), menus_.end(), g) == menus_.end()) menus_.push_back(g);
}

void UISystem::remove(FocusGroup* g) {
    std::erase(menus_, g);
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
    stale_ = false;
    if (layoutCurrent()) return;
    layoutDirty_ = false;
    structureSeen_ = scene_.structureCount();
    widthSeen_ = width_;
    heightSeen_ = height_;
    reads_.clear();
    targetsRead_.clear();
    canvasesRead_.clear();
    for (auto& w : laidOut_)
        if (Widget* widget = w.get()) widget->state_.laidOut = false;
    laidOut_.clear();
    nodes_.clear();
    graphics_.clear();
    for (Canvas* canvas : sortedCanvases()) {
        canvas->scale_ = Canvas::scaleFor(canvas->referenceResolution, width_, height_);
        canvas->rect_ = {0, 0, width_ / canvas->scale_, height_ / canvas->scale_};
        walk(canvas->object(), *canvas, canvas->rect_, 1, true, true, true);
    }
    roles_.resize(nodes_.size());
    for (const Canvas* c : canvases_) canvasesRead_.push_back(readOf(c));
}

UISystem::Read UISystem::readOf(const RectTransform* rt, const PanelGroup* group) {
    Read r{rt, group, {}, {}, {}, {}, {}, 0, false, 1, true, true};
    if (rt) {
        r.anchorMin = rt->anchorMin;
        r.anchorMax = rt->anchorMax;
        r.pivot = rt->pivot;
        r.anchoredPosition = rt->anchoredPosition;
        r.size = rt->size;
        r.hitPadding = rt->hitPadding;
        r.safeArea = rt->safeArea;
    }
    if (group) {
        r.alpha = group->alpha;
        r.interactable = group->interactable;
        r.blocksRaycasts = group->blocksRaycasts;
    }
    return r;
}

UISystem::CanvasRead UISystem::readOf(const Canvas* c) {
    return {c, c->referenceResolution, c->safeAreaMargin, c->sortingOrder};
}

// Whether the last layout still holds. Its pointers are safe to read while the structure
// count stays: destroying an object changes it.
bool UISystem::layoutCurrent() const {
    if (layoutDirty_ || structureSeen_ != scene_.structureCount() || width_ != widthSeen_ ||
        height_ != heightSeen_)
        return false;
    for (const Read& r : reads_)
        if (!(r == readOf(r.rt, r.group))) return false;
    for (auto [g, target] : targetsRead_)
        if (g->raycastTarget != target) return false;
    for (const CanvasRead& c : canvasesRead_)
        if (!(c == readOf(c.canvas))) return false;
    return true;
}

void UISystem::walk(SceneObject& o, Canvas& canvas, const Rect& parent, float alpha,
                    bool interactable, bool blocks, bool isRoot) {
    if (!o.activeSelf()) return;
    const Roles& roles = rolesOf(o, nodes_.size());
    RectTransform* rt = roles.rt;
    PanelGroup* group = roles.group;
    Button* button = roles.button;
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
    if (rt || group) reads_.push_back(readOf(rt, group));
    for (auto [w, g] : roles.widgets) {
        w->state_ = {true, n.rect, n.hitRect, alpha, interactable, blocks, &canvas};
        laidOut_.push_back(w);
        if (!g || !g->enabled()) continue;
        graphics_.push_back(g);
        targetsRead_.push_back({g, g->raycastTarget});
        n.raycastTarget = n.raycastTarget || g->raycastTarget;
    }
    n.endGraphic = graphics_.size();
    nodes_.push_back(n);
    for (SceneObject* child : o.children())
        walk(*child, canvas, rect, alpha, interactable, blocks, false);
}

const UISystem::Roles& UISystem::rolesOf(SceneObject& o, size_t index) {
    // Objects come in the same order every frame and only ever gain components, so the roles
    // found last time at this place hold while the object and its component count are the same.
    if (index < roles_.size()) {
        Roles& r = roles_[index];
        if (r.componentCount == o.components().size() && r.object.get() == &o) return r;
    } else {
        roles_.resize(index + 1);
    }
    Roles& r = roles_[index];
    r = Roles{};
    r.object = &o;
    r.componentCount = o.components().size();
    for (auto& c : o.components()) {
        if (!r.rt) r.rt = dynamic_cast<RectTransform*>(c.get());
        if (!r.group) r.group = dynamic_cast<PanelGroup*>(c.get());
        if (!r.button) r.button = dynamic_cast<Button*>(c.get());
        if (auto* w = dynamic_cast<Widget*>(c.get()))
            r.widgets.push_back({w, dynamic_cast<Graphic*>(w)});
    }
    return r;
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
    auto it = holds_.find(pointerId);
    return it == holds_.end() ? nullptr : it->second.target.get();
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
    holds_.erase(pointerId);
    const Node* n = hit(pixels);
    if (!n) return;  // on no widget: the pointer is nobody's
    SceneObject* target = n->interactable ? receiver(*n) : nullptr;
    // Swallowed taps are held too, so their moves and their up reach nothing beneath.
    holds_[pointerId] = {target, n->canvas, pixels};
    if (target) deliverDown(*target, event(pointerId, pixels, window, n->canvas));
}

void UISystem::move(int pointerId, Vec2 pixels, Vec2 window) {
    auto it = holds_.find(pointerId);
    if (it == holds_.end()) return;
    Hold& h = it->second;
    h.pixels = pixels;
    if (SceneObject* t = h.target.get())
        deliverDrag(*t, event(pointerId, pixels, window, h.canvas.get()));
}

void UISystem::release(int pointerId, Vec2 pixels, Vec2 window) {
    auto it = holds_.find(pointerId);
    if (it == holds_.end()) return;
    const Hold h = it->second;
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
        auto it = holds_.find(pointerId);
        if (it == holds_.end()) return;
        const Vec2 at = it->second.pixels;
        release(pointerId, at, at);
        return;
    }
    if (stale_) layout();
    SceneObject* o = findWidget(path);
    const Node* n = o ? nodeOf(o) : nullptr;
    if (!n) {
        scene_.runtime().log().warn("press: no widget \"" + path + "\" on an active canvas");
        return;
    }
    hold(*n, pointerId);
}

// A pointer goes down in the middle of a widget, whatever lies above it.
void UISystem::hold(const Node& n, int pointerId) {
    const Vec2 at = n.canvas->toPixels(n.rect.center());
    if (holder(pointerId)) release(pointerId, at, at);
    holds_.erase(pointerId);
    SceneObject* target = n.interactable ? receiver(n) : nullptr;
    holds_[pointerId] = {target, n.canvas, at};
    if (target) deliverDown(*target, event(pointerId, at, at, n.canvas));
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
    // The focused button that a key pressed last frame comes up: a click, as from a tap.
    if (std::exchange(focusPressHeld_, false)) {
        auto it = holds_.find(kFocusPointer);
        if (it != holds_.end()) {
            const Vec2 at = it->second.pixels;
            release(kFocusPointer, at, at);
        }
    }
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
    navigate();
}

void UISystem::draw(RenderService& render) {
    layout();
    const SceneObject* highlighted = highlight_.get();
    for (const Node& n : nodes_) {
        const bool focus = n.object == highlighted;
        if (n.firstGraphic == n.endGraphic && !focus) continue;
        const CanvasPainter painter{render, *n.canvas, n.canvas->scale(), n.canvas->rect().h};
        const Color tint = n.button ? n.button->tint() : Color{};
        for (size_t i = n.firstGraphic; i < n.endGraphic; ++i) graphics_[i]->draw(painter, tint);
        // Over the button, under its label.
        if (focus) drawHighlight(painter, n);
    }
}

bool UISystem::shortcutAllowed(const SceneObject& o) const {
    // Read now, not from the last navigation: a menu opened earlier in this frame counts.
    for (const FocusGroup* g : menus_) {
        if (isWithin(&o, &g->object())) continue;
        // A menu opened since the last navigation counts as open before its first layout;
        // one that no layout reaches (outside every canvas) never does.
        if (g->state().laidOut ? menuOpen(*g) : !g->settled_) return false;
    }
    return true;
}

bool UISystem::menuOpen(const FocusGroup& g) const {
    const WidgetState& s = g.state();
    return g.isActiveAndEnabled() && s.laidOut && s.alpha > 0 && s.interactable && s.blocksRaycasts;
}

// The buttons that can take the focus in the menu at nodes_[menuNode], in tree order: active,
// visible, interactable, not inside another menu.
std::vector<const UISystem::Node*> UISystem::focusables(size_t menuNode) const {
    std::vector<const Node*> out;
    const SceneObject* menu = nodes_[menuNode].object;
    const SceneObject* inner = nullptr;  // a menu inside this one, whose buttons are its own
    for (size_t i = menuNode + 1; i < nodes_.size() && isWithin(nodes_[i].object, menu); ++i) {
        const Node& n = nodes_[i];
        if (inner && isWithin(n.object, inner)) continue;
        inner = nullptr;
        if (auto* g = n.object->getComponent<FocusGroup>(); g && g->enabled()) {
            inner = n.object;
            continue;
        }
        const Button* b = n.button;
        if (b && b->isActiveAndEnabled() && b->isInteractable() && n.alpha > 0 &&
            n.blocksRaycasts && n.rect.w > 0 && n.rect.h > 0)
            out.push_back(&n);
    }
    return out;
}

UISystem::Direction UISystem::heldDirection() const {
    const float h = input_->axisRaw("Horizontal"), v = input_->axisRaw("Vertical");
    const float on = heldDirection_ == Direction::None ? kDirectionOn : kDirectionOff;
    if (std::max(std::fabs(h), std::fabs(v)) < on) return Direction::None;
    if (std::fabs(h) > std::fabs(v)) return h > 0 ? Direction::Right : Direction::Left;
    return v > 0 ? Direction::Up : Direction::Down;
}

UISystem::Direction UISystem::tappedDirection() const {
    const float h = input_->axisPressed("Horizontal"), v = input_->axisPressed("Vertical");
    if (h != 0) return h > 0 ? Direction::Right : Direction::Left;
    if (v != 0) return v > 0 ? Direction::Up : Direction::Down;
    return Direction::None;
}

// The button nearest to `from` in a direction: straight ahead counts more than sideways, and
// a button level with it (overlapping across the move) is straight ahead.
const UISystem::Node* UISystem::neighbour(const Node& from, Direction d,
                                          const std::vector<const Node*>& items) {
    const bool vertical = d == Direction::Up || d == Direction::Down;
    const float sign = d == Direction::Up || d == Direction::Right ? 1.0f : -1.0f;
    const Vec2 c = from.rect.center();
    const Node* best = nullptr;
    float bestScore = 0;
    for (const Node* n : items) {
        if (n == &from) continue;
        const Vec2 delta = n->rect.center() - c;
        const float along = sign * (vertical ? delta.y : delta.x);
        if (along <= 0.5f) continue;
        const bool level =
            vertical ? n->rect.x < from.rect.x + from.rect.w && from.rect.x < n->rect.x + n->rect.w
                     : n->rect.y < from.rect.y + from.rect.h && from.rect.y < n->rect.y + n->rect.h;
        const float across = level ? 0 : std::fabs(vertical ? delta.x : delta.y);
        const float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = n;
            bestScore = score;
        }
    }
    return best;
}

// The focusable button a pointer at these drawing pixels is on, if any.
const UISystem::Node* UISystem::focusTarget(Vec2 pixels, const std::vector<const Node*>& items) {
    const Node* n = hit(pixels);
    SceneObject* target = n && n->interactable ? receiver(*n) : nullptr;
    for (const Node* item : items)
        if (target && item->object == target) return item;
    return nullptr;
}

void UISystem::navigate() {
    if (stale_) layout();
    if (menus_.empty()) {
        // No menu is open anywhere: nothing to focus. A direction held as one opens counts
        // from then.
        if (activeMenu_ || highlight_ || focusedButton_) {
            activeMenu_ = nullptr;
            setHighlight(nullptr, nullptr);
        }
        heldDirection_ = Direction::None;
        return;
    }
    // The topmost open menu: the one drawn last.
    FocusGroup* top = nullptr;
    size_t topNode = 0;
    bool topWasOpen = false;
    for (FocusGroup* g : menus_) {
        const bool wasOpen = g->open_;
        g->open_ = false;
        g->settled_ = true;
        if (!menuOpen(*g)) continue;
        const Node* n = nodeOf(&g->object());
        if (!n) continue;
        g->open_ = true;
        if (!wasOpen) g->selected = nullptr;  // opening: the default takes the focus
        const size_t i = static_cast<size_t>(n - nodes_.data());
        if (!top || i > topNode) {
            top = g;
            topNode = i;
            topWasOpen = wasOpen;
        }
    }
    // Keys act on a menu from the frame after it became the active one, so the key that opened
    // it (Escape on the pause menu) does not also work it.
    const bool settled = top && topWasOpen && activeMenu_.get() == top;
    activeMenu_ = top;

    // A direction moves once as it is pressed, then again while held. A key tapped between
    // two frames is never seen held: its press still moves once.
    const Direction d = heldDirection();
    Direction step = Direction::None;
    if (d != heldDirection_) {
        heldDirection_ = d;
        repeatIn_ = kRepeatDelay;
        step = d;
    } else if (d != Direction::None) {
        repeatIn_ -= scene_.unscaledDeltaTime();
        if (repeatIn_ <= 0) {
            repeatIn_ = kRepeatInterval;
            step = d;
        }
    }
    if (step == Direction::None) step = tappedDirection();
    if (!top) {
        setHighlight(nullptr, nullptr);
        return;
    }

    const std::vector<const Node*> items = focusables(topNode);
    auto find = [&](const SceneObject* o) -> const Node* {
        for (const Node* n : items)
            if (n->object == o) return n;
        return nullptr;
    };
    const Node* current = find(top->selected.get());
    if (!current) current = find(top->firstSelected.get());
    if (!current && !items.empty()) current = items.front();

    // The pointer: hovering over a button, or pressing it, focuses it.
    if (std::optional<Vec2> at = input_->hover()) {
        const Vec2 px = render_ ? render_->windowToPixels(*at) : *at;
        if (const Node* n = focusTarget(px, items)) current = n;
    }
    for (const PointerInput& p : input_->pointers()) {
        if (p.phase != PointerInput::Down) continue;
        const Vec2 px = render_ ? render_->windowToPixels(p.windowPos) : p.windowPos;
        if (const Node* n = focusTarget(px, items)) current = n;
    }

    if (settled && current && step != Direction::None)
        if (const Node* n = neighbour(*current, step, items)) current = n;
    SceneObject* focus = current ? current->object : nullptr;
    top->selected = focus;
    setHighlight(top, focus);
    if (!settled) return;
    const bool alt = input_->key("Left Alt") || input_->key("Right Alt");  // full screen
    if (current && input_->buttonDown("Submit") && !alt) {
        hold(*current, kFocusPointer);
        focusPressHeld_ = true;
    } else if (input_->buttonDown("Cancel") && !top->OnBack.empty()) {
        stale_ = true;
        top->OnBack.fire();
    }
}

void UISystem::setHighlight(FocusGroup* menu, SceneObject* o) {
    Button* b = o ? o->getComponent<Button>() : nullptr;
    if (Button* old = focusedButton_.get(); old && old != b) old->focused_ = false;
    if (b) b->focused_ = true;
    focusedButton_ = b;
    highlight_ = menu ? o : nullptr;
}

void UISystem::drawHighlight(const CanvasPainter& p, const Node& n) const {
    const FocusGroup* menu = activeMenu_.get();
    if (!menu) return;
    const Color c = tinted(menu->highlightColor, Color{}, n.alpha);
    const Rect r = n.rect.grown(menu->highlightPadding);
    if (menu->highlightSprite) {
        Image::drawSprite(p, menu->highlightSprite, r, c);
        return;
    }
    const float t = std::clamp(menu->highlightThickness, 0.0f, std::min(r.w, r.h) * 0.5f);
    if (t <= 0) return;
    Image::drawSprite(p, nullptr, {r.x, r.y, r.w, t}, c);
    Image::drawSprite(p, nullptr, {r.x, r.y + r.h - t, r.w, t}, c);
    Image::drawSprite(p, nullptr, {r.x, r.y + t, t, r.h - 2 * t}, c);
    Image::drawSprite(p, nullptr, {r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}

}  // namespace gh
