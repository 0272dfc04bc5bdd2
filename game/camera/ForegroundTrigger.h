#pragma once
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"

namespace gh {
class Tilemap;
class TilemapRenderer;
}  // namespace gh

namespace gemhop {

// An area where the player passes behind a foreground tile map. Its lists fire as the player
// enters and leaves; wired to HideTileMap and ShowTileMap they fade the map's alpha out and
// back in over 0.4 s. Fades are never cancelled: overlapping ones all pull every frame.
class ForegroundTrigger : public gh::Component {
  public:
    gh::Ref<gh::TilemapRenderer> tr;  // kept for the data; nothing reads it
    gh::Ref<gh::Tilemap> tl;          // the map whose alpha fades
    gh::ActionList OnAreaEnter;
    gh::ActionList OnAreaExit;

    void ShowTileMap();
    void HideTileMap();

    void onTriggerEnter(const gh::Contact& c) override;
    void onTriggerLeave(const gh::Contact& c) override;

    static void registerType(gh::Registry& r);

  private:
    gh::Routine CoFadeTileMap(float targetAlpha);
};

}  // namespace gemhop
