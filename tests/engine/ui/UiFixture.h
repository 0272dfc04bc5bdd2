#pragma once
// Scenes of widgets for the widget tests, and pointers driven through the input service.
#include <string>
#include <vector>

#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/render/RenderService.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "tests/support/TestRuntime.h"

namespace gh::test {

// Records the pointer hooks its object receives, counts calls made by action lists, and moves
// its widget across when one asks.
struct Probe : Component {
    std::vector<std::string> events;
    int hits = 0;
    void onPointerDown(const PointerEvent& e) override {
        events.push_back("down " + std::to_string(e.pointerId));
    }
    void onPointerUp(const PointerEvent& e) override {
        events.push_back("up " + std::to_string(e.pointerId));
    }
    void Hit() { ++hits; }
    void Slide(float x) { getComponent<RectTransform>()->anchoredPosition.x = x; }
};

inline void registerProbe(Registry& r) {
    r.component<Probe>("Probe").op("Hit", &Probe::Hit).op("Slide", &Probe::Slide);
}

// A widget object: id, rectangle (anchored at the canvas' bottom-left by default),
// components, children.
inline std::string widget(const std::string& id, float x, float y, float w, float h,
                          const std::string& components, const std::string& children = "") {
    std::string s = R"({ "id": ")" + id + R"(", "components": [ { "type": "RectTransform",
        "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" +
                    std::to_string(x) + ", " + std::to_string(y) + R"(], "size": [)" +
                    std::to_string(w) + ", " + std::to_string(h) + "] }";
    if (!components.empty()) s += ", " + components;
    s += " ]";
    if (!children.empty()) s += R"(, "children": [ )" + children + " ]";
    return s + " }";
}

inline std::string canvasScene(const std::string& children, const std::string& canvasFields = "") {
    return R"({"objects": [ { "id": "ui", "components": [ { "type": "Canvas")" +
           (canvasFields.empty() ? "" : ", " + canvasFields) + R"( } ], "children": [ )" +
           children + " ] } ] }";
}

// Pointers in canvas units of a 1280x720 reference canvas on the 1280x720 test surface.
struct Pointers {
    Input& input;
    void down(int id, float x, float y) {
        input.injectPointer(id, PointerInput::Down, {x, 720 - y});
    }
    void move(int id, float x, float y) {
        input.injectPointer(id, PointerInput::Move, {x, 720 - y});
    }
    void up(int id, float x, float y) { input.injectPointer(id, PointerInput::Up, {x, 720 - y}); }
};

}  // namespace gh::test
