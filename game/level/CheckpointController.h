#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gemhop {

class Checkpoint;

// Holds where the player reappears after a death: its starting position until a checkpoint
// lights, then the last lit checkpoint. Knows every checkpoint of the scene, so lighting one
// puts out the others.
class CheckpointController : public gh::Component {
  public:
    static inline CheckpointController* instance = nullptr;

    gh::Vec3 spawnPoint;

    void DeactivateCheckpoints();
    void SetSpawnPoint(gh::Vec3 newSpawnPoint) { spawnPoint = newSpawnPoint; }

    void onCreate() override { publish(instance); }
    void onStart() override;

    static void registerType(gh::Registry& r);

  private:
    std::vector<gh::Ref<Checkpoint>> _checkpoints;  // those on active objects at the start
};

}  // namespace gemhop
