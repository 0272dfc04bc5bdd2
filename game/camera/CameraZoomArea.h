#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace gemhop {

// A trigger area that eases the main camera's orthographic size to `zoomValue` over one
// second while the player is inside and, unless told otherwise, back when the player leaves.
// Routines are never cancelled: overlapping ones all write until each ends.
class CameraZoomArea : public gh::Component {
  public:
    bool revertAfterExit = true;
    float zoomValue = 0;

    void ApplyZoom();
    void RevertZoom();

    void onTriggerEnter(const gh::Contact& c) override;
    void onTriggerLeave(const gh::Contact& c) override;

    static void registerType(gh::Registry& r);

  private:
    gh::Routine CoZoom(bool revert);
    float standardZoomValue = 0;
};

}  // namespace gemhop
