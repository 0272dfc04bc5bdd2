/*
 * Runs a paged dialogue panel. Show() goes back to page 0, marks the popup open, fires OnStart,
 * fills the panel, fades it in and stops the player's input. Each TryShowNextPage() then moves
 * _pageIndex on by one until the pages run out, when the panel is hidden, input is given back and
 * OnEnd fires. Both ways of turning a page end in ShowPage(), which copies one PopupPage onto the
 * widgets and plays its voice.
 */
#include "game/dialogue/Popup.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/hub/CanvasFader.h"
#include "game/player/PlayerController.h"

namespace gemhop {

// Only looks up components, so it can run again without harm: onStart() calls it, and Show() and
// Hide() do so when the fader is not there yet.
void Popup::Setup() {
    _canvasFader = getComponent<CanvasFader>();
    _audioSource = getComponent<gh::AudioSource>();
}

void Popup::ShowPage(int index) {
    // The index must lie within popupPages, as nothing is tested here: TryShowNextPage() compares
    // with the size first, and page 0 exists because validation refuses an empty list.
    const PopupPage& page = popupPages[static_cast<size_t>(index)];
    authorImage->texture = page.AuthorImage();
    if (_audioSource) {
        // The clip has to be in place before Play(), or the voice of the page before would sound.
        _audioSource->clip = page.Voice();
        _audioSource->Play();
    }
    const gh::Color color = page.Color();
    mainPanel->color = color;
    titlePanel->color = color;
    textPanel->color = color;
    authorBorder->color = color;
    buttonImage->color = color;
    titleText->setText(page.Title());
    contentText->setText(page.Content());
}

void Popup::Show() {
    // Show() may come before this popup's first frame, from a trigger the player starts in.
    if (!_canvasFader) Setup();
    // Opened again part-way, the dialogue starts over, so the next page follows the one shown.
    _pageIndex = 0;
    // Set before OnStart fires, so a listener that asks isOpen() is told true.
    _isOpen = true;
    ShowFirstPage();
    if (_canvasFader) _canvasFader->FadeIn();
    if (PlayerController* player = PlayerController::instance) player->StopInput();
}

void Popup::ShowFirstPage() {
    OnStart.fire();
    ShowPage(0);
}

void Popup::TryShowNextPage() {
    // The button stays pressable while the panel fades out: a second tap must not page on.
    if (!_isOpen) return;
    // With three pages the index goes 0, 1, 2; the next call gets 3, which is not below the size,
    // and closes the dialogue.
    const int next = _pageIndex + 1;
    if (next < static_cast<int>(popupPages.size())) {
        _pageIndex = next;
        ShowPage(next);
        return;
    }
    // Closing comes before OnEnd, so a listener that stops the player's input again is not undone
    // by the EnableInput() in Hide().
    Hide();
    OnEnd.fire();
    _pageIndex = 0;
}

// Called directly, this closes the dialogue early without firing OnEnd and leaves _pageIndex where
// it was; the next Show() resets it.
void Popup::Hide() {
    _isOpen = false;
    if (!_canvasFader) Setup();
    if (_canvasFader) _canvasFader->FadeOut();
    if (PlayerController* player = PlayerController::instance) player->EnableInput();
}

void Popup::registerType(gh::Registry& r) {
    r.component<Popup>("Popup")
        .state("_canvasFader", &Popup::_canvasFader)
        .field("OnStart", &Popup::OnStart)
        .field("OnEnd", &Popup::OnEnd)
        .field("authorImage", &Popup::authorImage, gh::kRequired)
        .field("titleText", &Popup::titleText, gh::kRequired)
        .field("contentText", &Popup::contentText, gh::kRequired)
        .field("mainPanel", &Popup::mainPanel, gh::kRequired)
        .field("titlePanel", &Popup::titlePanel, gh::kRequired)
        .field("textPanel", &Popup::textPanel, gh::kRequired)
        .field("authorBorder", &Popup::authorBorder, gh::kRequired)
        .field("buttonImage", &Popup::buttonImage, gh::kRequired)
        .field("popupPages", &Popup::popupPages)
        .state("_audioSource", &Popup::_audioSource)
        .state("_pageIndex", &Popup::_pageIndex)
        .state("_isOpen", &Popup::_isOpen)
        .op("Show", &Popup::Show)
        .op("ShowFirstPage", &Popup::ShowFirstPage)
        .op("TryShowNextPage", &Popup::TryShowNextPage)
        .op("Hide", &Popup::Hide)
        .validate([](const Popup& p) -> std::string {
            if (p.popupPages.empty()) return "needs at least one page in popupPages";
            if (!p.object().getComponent<CanvasFader>())
                return "needs a CanvasFader on its own object";
            if (!p.object().getComponent<gh::AudioSource>())
                return "needs an AudioSource on its own object";
            return "";
        });
}

}  // namespace gemhop
