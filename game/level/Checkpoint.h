#pragma once
#include "engine/core/ActionList.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class SpriteRenderer;
struct Sprite;
}  // namespace gh

namespace gemhop {

// A place the player comes back to after a death. It does not react to contact by itself:
// the level data binds EnterCheckPoint to a trigger area's OnEnterGO.
class Checkpoint : public gh::Component {
  public:
    const gh::Sprite* _checkPointOn = nullptr;   // while lit
    const gh::Sprite* _checkPointOff = nullptr;  // once put out
    gh::Ref<gh::SpriteRenderer> _spriteRenderer;
    bool _active = false;          // lit
    gh::ObjectActionList OnEnter;  // fired as it lights, with the entering object

    // Lights this checkpoint, puts out the others and moves the spawn point here; entering the
    // lit one again does nothing.
    void EnterCheckPoint(gh::SceneObject* intruder);
    void ResetCheckPoint();

    bool isLit() const { return _active; }

    void onStart() override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
