#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/TemplateRef.h"

namespace gemhop {

// A gem (adds to the attempt's gems on the first touch) or a heart (restores a health point,
// taken only while the player is hurt), or both. Taken, it leaves its effect and goes.
class Pickup : public gh::Component {
  public:
    bool isGem = false;
    bool isHeal = false;
    gh::TemplateRef pickupEffect;  // made where the pickup was taken

    bool isCollected() const { return _isCollected; }

    void onTriggerEnter(const gh::Contact& c) override;

    static void registerType(gh::Registry& r);

  private:
    void take(int soundSlot);

    bool _isCollected = false;
};

}  // namespace gemhop
