/*
 * Connects the UI to a runtime: widget types go into its registry, a factory makes a UISystem for
 * a scene, and a render overlay calls that system's draw.
 */
#include "engine/ui/UIModule.h"

#include "engine/core/Runtime.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FixedJoystick.h"
#include "engine/ui/FocusGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputShortcut.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace gh {

namespace {
// Drawn after the world and the debug outlines; the advertisement stand-in goes above.
constexpr int kOverlayOrder = 100;
}  // namespace

void installUI(Runtime& runtime) {
    Registry& r = runtime.registry();
    RectTransform::registerType(r);
    Canvas::registerType(r);
    PanelGroup::registerType(r);
    Image::registerType(r);
    RawImage::registerType(r);
    Text::registerType(r);
    Button::registerType(r);
    FixedJoystick::registerType(r);
    InputShortcut::registerType(r);
    FocusGroup::registerType(r);

    // The UISystem constructor looks up Input and RenderService once, so both must be registered
    // before this factory runs.
    runtime.addSystem<UISystem>([](Scene& s) { return std::make_unique<UISystem>(s); });
    // Without a render service at this point no overlay is added, and UISystem lays out for its
    // default 1280x720.
    if (auto* render = runtime.service<RenderService>())
        render->addOverlay(kOverlayOrder, [](Scene& scene, RenderService& rs) {
            // Looked up on each draw, since the scene passed in can differ or have no UISystem.
            if (auto* ui = scene.findSystem<UISystem>()) ui->draw(rs);
        });
}

}  // namespace gh
