#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class FixedJoystick;
}

namespace gemhop {

class CanvasMoreLifes;
class ManagerLevelSelect;
class MapPoint;

// The world map's marker: walks to its current point; once there, the movement axes send it
// along the point's links and the enter button enters an open level. The on-screen arrows
// and go button call the Try operations, which neither wait for it to arrive nor stop once a
// level is loading.
class PlayerLevelSelect : public gh::Component {
  public:
    gh::Ref<MapPoint> currentPoint;  // authored: where a new game starts
    float movSpeed = 10;
    gh::Ref<ManagerLevelSelect> managerLevelSelect;
    gh::Ref<gh::FixedJoystick> joystick;  // held, never read
    gh::Ref<CanvasMoreLifes> canvasMoreLifes;

    void TryMoveUp();
    void TryMoveDown();
    void TryMoveLeft();
    void TryMoveRight();
    // Enters the current point's level, or with no lives left opens the more-lives offer.
    void TryGo();
    void SetNextPoint(MapPoint* nextPoint);

    bool isLoadingLevel() const { return levelLoading; }

    void onUpdate() override;

    static void registerType(gh::Registry& r);

  private:
    static constexpr float kArrived = 0.1f;
    static constexpr float kAxisThreshold = 0.5f;

    void tryMove(const gh::Ref<MapPoint>& link);
    void SetNextPointObject(gh::SceneObject* point);
    bool canEnter() const;
    void enter();
    bool keysAllowed() const;

    bool levelLoading = false;
};

}  // namespace gemhop
