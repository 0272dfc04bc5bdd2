#include "engine/ui/UIModule.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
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
    r.component<RectTransform>("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("size", &RectTransform::size)
        .field("hitPadding", &RectTransform::hitPadding)
        .field("safeArea", &RectTransform::safeArea);
    r.component<Canvas>("Canvas")
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("safeAreaMargin", &Canvas::safeAreaMargin);
    r.component<PanelGroup>("PanelGroup")
        .field("alpha", &PanelGroup::alpha)
        .field("interactable", &PanelGroup::interactable)
        .field("blocksRaycasts", &PanelGroup::blocksRaycasts);
    r.component<Image>("Image")
        .field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("raycastTarget", &Image::raycastTarget)
        .field("preserveAspect", &Image::preserveAspect);
    r.component<RawImage>("RawImage")
        .field("texture", &RawImage::texture)
        .field("color", &RawImage::color)
        .field("raycastTarget", &RawImage::raycastTarget);
    r.component<Text>("Text")
        .field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("horizontalAlign", &Text::horizontalAlign)
        .field("verticalAlign", &Text::verticalAlign)
        .field("wrap", &Text::wrap)
        .field("raycastTarget", &Text::raycastTarget)
        .op("SetText", &Text::setText);
    r.component<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("OnPointerDown", &Button::OnPointerDown)
        .field("OnClick", &Button::OnClick)
        .field("normalColor", &Button::normalColor)
        .field("highlightedColor", &Button::highlightedColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .op("SetInteractable", &Button::SetInteractable);
    r.component<FixedJoystick>("FixedJoystick")
        .field("handle", &FixedJoystick::handle)
        .field("handleRange", &FixedJoystick::handleRange)
        .field("deadZone", &FixedJoystick::deadZone)
        .field("snapX", &FixedJoystick::snapX)
        .field("snapY", &FixedJoystick::snapY);
    r.component<InputShortcut>("InputShortcut")
        .field("keys", &InputShortcut::keys)
        .field("buttons", &InputShortcut::buttons)
        .validate([](const InputShortcut& k) -> std::string {
            for (const std::string& key : k.keys)
                if (Input::keyCode(key) == 0) return "\"" + key + "\" is not a key name";
            for (const std::string& button : k.buttons)
                if (!Input::isButtonName(button))
                    return "\"" + button + "\" is not an input button";
            return "";
        });

    FocusGroup::registerType(r);

    runtime.addSystem<UISystem>([](Scene& s) { return std::make_unique<UISystem>(s); });
    if (auto* render = runtime.service<RenderService>())
        render->addOverlay(kOverlayOrder, [](Scene& scene, RenderService& rs) {
            if (auto* ui = scene.findSystem<UISystem>()) ui->draw(rs);
        });
}

}  // namespace gh
