#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"
#include "engine/ui/Rect.h"

namespace gh {

class Button;
class Canvas;
class FocusGroup;
class Graphic;
class PanelGroup;
class RectTransform;
class Widget;
class Input;
class RenderService;
struct CanvasPainter;
class Scene;

// The widgets of one scene. At frame stage 7 it lays every canvas out for the screen and
// hands this frame's pointer events to widgets: a pointer that goes down is given to the
// topmost raycast target under it (the objects' graphics, their rectangles grown by the hit
// padding, skipping subtrees of panel groups that block no raycasts), and belongs to that
// widget until it lifts, so its moves and its up go there too, wherever they happen. Each
// finger is its own pointer. A pointer lands on the first object, from the hit one up to
// the canvas, that carries a component other than layout, graphics and panel groups, and
// goes to all of that object's components, unless a panel group above forbids interaction
// (then the tap is swallowed). Then it moves the focus of the topmost open menu (see
// FocusGroup) by keys, controllers and the pointer, and presses or backs out of it. At stage 8
// it draws the canvases over the world, the focus highlight included.
class UISystem final : public SceneSystem {
  public:
    explicit UISystem(Scene& scene);

    void afterLateUpdate() override;

    // Lays every canvas out for the current screen (done at stages 7 and 8; call it to
    // read widget rectangles at other times). Nothing is walked again while the screen, the
    // object tree and every value the last layout read stay the same.
    void layout();
    void draw(RenderService& render);

    // The object that would take a pointer going down at this drawing-pixel position, or
    // null when it would reach no widget.
    SceneObject* pointerTarget(Vec2 pixels);
    // The object a pointer is held by, or null.
    SceneObject* holder(int pointerId) const;

    void add(Canvas* c);
    void remove(Canvas* c);
    void add(FocusGroup* g);
    void remove(FocusGroup* g);

    // The menu that keys and controllers work (the topmost open one at the last navigation),
    // and the object its focus is on; null when there is none.
    FocusGroup* activeMenu() const { return activeMenu_.get(); }
    SceneObject* focused() const { return highlight_.get(); }
    // Whether an input shortcut on this object may press it now: not while a menu it is not
    // part of is active (a jump key must not reach the level behind the pause screen).
    bool shortcutAllowed(const SceneObject& o) const;
    uint64_t nextSequence() { return ++sequence_; }

  private:
    struct Node {
        SceneObject* object;
        Canvas* canvas;
        SceneObject* canvasObject;
        Rect rect, hitRect;
        float alpha;
        bool interactable, blocksRaycasts, raycastTarget;
        Button* button;
        size_t firstGraphic, endGraphic;
    };
    struct Hold {
        Ref<SceneObject> target;  // null for a swallowed tap
        Ref<Canvas> canvas;
        Vec2 pixels;  // last position
    };
    // What the components of a laid-out object are to the layout.
    struct Roles {
        Ref<SceneObject> object;
        size_t componentCount = 0;
        RectTransform* rt = nullptr;
        PanelGroup* group = nullptr;
        Button* button = nullptr;
        std::vector<std::pair<Widget*, Graphic*>> widgets;  // the graphic, or null
    };
    // The values the last layout read of one object's rectangle and panel group (or of a
    // graphic), compared each time instead of walking: their fields are written directly.
    struct Read {
        const RectTransform* rt;
        const PanelGroup* group;
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, size;
        float hitPadding;
        bool safeArea;
        float alpha;
        bool interactable, blocksRaycasts;
        bool operator==(const Read&) const = default;
    };
    struct CanvasRead {
        const Canvas* canvas;
        Vec2 referenceResolution, safeAreaMargin;
        int sortingOrder;
        bool operator==(const CanvasRead&) const = default;
    };
    static Read readOf(const RectTransform* rt, const PanelGroup* group);
    static CanvasRead readOf(const Canvas* c);
    bool layoutCurrent() const;
    const Roles& rolesOf(SceneObject& o, size_t index);
    void walk(SceneObject& o, Canvas& canvas, const Rect& parent, float alpha, bool interactable,
              bool blocks, bool isRoot);
    const Node* hit(Vec2 pixels);
    SceneObject* receiver(const Node& n) const;
    const Node* nodeOf(const SceneObject* o) const;
    void hold(const Node& n, int pointerId);
    void press(int pointerId, Vec2 pixels, Vec2 window);
    void move(int pointerId, Vec2 pixels, Vec2 window);
    void release(int pointerId, Vec2 pixels, Vec2 window);
    void pressWidget(const std::string& path, bool down, int pointerId);
    SceneObject* findWidget(const std::string& path) const;
    void deliverDown(SceneObject& target, const PointerEvent& e);
    void deliverUp(SceneObject& target, const PointerEvent& e);
    void deliverDrag(SceneObject& target, const PointerEvent& e);
    PointerEvent event(int pointerId, Vec2 pixels, Vec2 window, const Canvas* canvas) const;
    std::vector<Canvas*> sortedCanvases() const;

    // Focus navigation.
    enum class Direction { None, Up, Down, Left, Right };
    void navigate();
    Direction heldDirection() const;
    Direction tappedDirection() const;
    bool menuOpen(const FocusGroup& g) const;
    std::vector<const Node*> focusables(size_t menuNode) const;
    const Node* focusTarget(Vec2 pixels, const std::vector<const Node*>& items);
    static const Node* neighbour(const Node& from, Direction d,
                                 const std::vector<const Node*>& items);
    void setHighlight(FocusGroup* menu, SceneObject* o);
    void drawHighlight(const CanvasPainter& painter, const Node& n) const;

    Scene& scene_;
    Input* input_ = nullptr;
    RenderService* render_ = nullptr;
    uint64_t sequence_ = 0;
    int width_ = 1280, height_ = 720;
    std::vector<Canvas*> canvases_;
    // What the last layout depended on.
    bool layoutDirty_ = true;
    uint64_t structureSeen_ = 0;
    int widthSeen_ = 0, heightSeen_ = 0;
    std::vector<Read> reads_;
    std::vector<std::pair<const Graphic*, bool>> targetsRead_;  // raycastTarget
    std::vector<CanvasRead> canvasesRead_;
    std::vector<Node> nodes_;
    std::vector<Roles> roles_;  // by place in the walk, as nodes_
    std::vector<Graphic*> graphics_;
    std::unordered_map<int, Hold> holds_;  // by pointer id
    std::vector<Ref<Widget>> laidOut_;
    bool stale_ = false;  // a delivery may have changed the widgets since the layout

    std::vector<FocusGroup*> menus_;
    Ref<FocusGroup> activeMenu_;
    Ref<SceneObject> highlight_;
    Ref<Button> focusedButton_;
    bool focusPressHeld_ = false;  // a key's press of the focused button, let go next frame
    Direction heldDirection_ = Direction::None;
    float repeatIn_ = 0;  // seconds until a held direction moves the focus again
};

}  // namespace gh
