#pragma once
#include <vector>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/dialogue/PopupPage.h"

namespace gh {
class AudioSource;
class Image;
class RawImage;
class Text;
}  // namespace gh

namespace gemhop {

class CanvasFader;

// A paged dialogue on a panel that its own CanvasFader fades in and out. Show() opens it on
// the first page and freezes the player; its next-page button calls TryShowNextPage(), which
// closes it after the last page, fires OnEnd and starts the dialogue over for the next Show().
// Each page puts its speaker's portrait, colour and voice on the panel.
class Popup : public gh::Component {
  public:
    gh::ActionList OnStart;  // each time the first page is shown
    gh::ActionList OnEnd;    // when the player pages past the last page
    gh::Ref<gh::RawImage> authorImage;
    gh::Ref<gh::Text> titleText;
    gh::Ref<gh::Text> contentText;
    gh::Ref<gh::Image> mainPanel;
    gh::Ref<gh::Image> titlePanel;
    gh::Ref<gh::Image> textPanel;
    gh::Ref<gh::RawImage> authorBorder;
    gh::Ref<gh::Image> buttonImage;
    std::vector<PopupPage> popupPages;

    void Show();
    void ShowFirstPage();
    void TryShowNextPage();
    void Hide();

    int pageIndex() const { return _pageIndex; }
    bool isOpen() const { return _isOpen; }

    void onStart() override { Setup(); }

    static void registerType(gh::Registry& r);

  private:
    void Setup();
    void ShowPage(int index);

    gh::Ref<CanvasFader> _canvasFader;
    gh::Ref<gh::AudioSource> _audioSource;
    int _pageIndex = 0;
    bool _isOpen = false;
};

}  // namespace gemhop
