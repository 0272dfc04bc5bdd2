#pragma once

namespace gh {

class Runtime;

// Registers the widgets (RectTransform, Canvas, PanelGroup, Image, RawImage, Text, Button,
// FixedJoystick), adds the per-scene UISystem and draws it over the world. Needs the render
// and input modules installed first.
void installUI(Runtime& runtime);

}  // namespace gh
