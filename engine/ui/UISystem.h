#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"
#include "engine/ui/Rect.h"

namespace gh {

class Button;
class Canvas;
class Graphic;
class Widget;
class Input;
class RenderService;
class Scene;

// The widgets of one scene. At frame stage 7 it lays every canvas out for the screen and
// hands this frame's pointer events to widgets: a pointer that goes down is given to the
// topmost raycast target under it (the objects' graphics, their rectangles grown by the hit
// padding, skipping subtrees of panel groups that block no raycasts), and belongs to that
// widget until it lifts, so its moves and its up go there too, wherever they happen. Each
// finger is its own pointer. A pointer lands on the first object, from the hit one up to
// the canvas, that carries a component other than layout, graphics and panel groups, and
// goes to all of that object's components, unless a panel group above forbids interaction
// (then the tap is swallowed). At stage 8 it draws the canvases over the world.
class UISystem final : public SceneSystem {
  public:
    explicit UISystem(Scene& scene);

    void afterLateUpdate() override;

    // Lays every canvas out for the current screen (done at stages 7 and 8; call it to
    // read widget rectangles at other times).
    void layout();
    void draw(RenderService& render);

    // The object that would take a pointer going down at this drawing-pixel position, or
    // null when it would reach no widget.
    SceneObject* pointerTarget(Vec2 pixels);
    // The object a pointer is held by, or null.
    SceneObject* holder(int pointerId) const;

    void add(Canvas* c);
    void remove(Canvas* c);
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
        int pointerId;
        Ref<SceneObject> target;  // null for a swallowed tap
        Ref<Canvas> canvas;
        Vec2 pixels;  // last position
    };
    void walk(SceneObject& o, Canvas& canvas, const Rect& parent, float alpha, bool interactable,
              bool blocks, bool isRoot);
    const Node* hit(Vec2 pixels);
    SceneObject* receiver(const Node& n) const;
    const Node* nodeOf(const SceneObject* o) const;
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

    Scene& scene_;
    Input* input_ = nullptr;
    RenderService* render_ = nullptr;
    uint64_t sequence_ = 0;
    int width_ = 1280, height_ = 720;
    std::vector<Canvas*> canvases_;
    std::vector<Node> nodes_;
    std::vector<Graphic*> graphics_;
    std::vector<Hold> holds_;
    std::vector<Ref<Widget>> laidOut_;
    bool stale_ = false;  // a delivery may have changed the widgets since the layout
};

}  // namespace gh
