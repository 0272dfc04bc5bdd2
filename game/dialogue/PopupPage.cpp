/*
 * Registers the fields of a dialogue page and refuses a page that has no profile.
 */
#include "game/dialogue/PopupPage.h"

#include "engine/core/TypeBuilder.h"

namespace gemhop {

void PopupPage::registerType(gh::Registry& r) {
    r.structType<PopupPage>("PopupPage")
        .field("profile", &PopupPage::profile)
        .field("emotion", &PopupPage::emotion)
        .field("_title", &PopupPage::_title)
        .field("_content", &PopupPage::_content)
        .validate([](const PopupPage& p) -> std::string {
            // AuthorImage(), Voice() and Color() go through profile without testing it.
            return p.profile ? "" : "needs a \"profile\"";
        });
}

}  // namespace gemhop
