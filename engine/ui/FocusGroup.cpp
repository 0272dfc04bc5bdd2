/*
 * Enters a menu into the widget system while it is enabled, and resets its navigation state on the
 * way in and out.
 */
#include "engine/ui/FocusGroup.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UISystem.h"

namespace gh {

void FocusGroup::onEnable() {
    settled_ = false;
    if (auto* ui = scene().findSystem<UISystem>()) ui->add(this);
}

void FocusGroup::onDisable() {
    open_ = false;
    // The old focus is dropped here, so a menu that is enabled again does not start from it.
    selected = nullptr;
    if (auto* ui = scene().findSystem<UISystem>()) ui->remove(this);
}

void FocusGroup::registerType(Registry& r) {
    r.component<FocusGroup>("FocusGroup")
        .field("firstSelected", &FocusGroup::firstSelected)
        .field("OnBack", &FocusGroup::OnBack)
        .field("highlightSprite", &FocusGroup::highlightSprite)
        .field("highlightColor", &FocusGroup::highlightColor)
        .field("highlightPadding", &FocusGroup::highlightPadding)
        .field("highlightThickness", &FocusGroup::highlightThickness)
        .state("selected", &FocusGroup::selected);
}

}  // namespace gh
