#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gemhop {

class EnterStoreButton;

// The area at the store's door: the player standing in it fades the store button in, and
// leaving fades it out.
class StoreDoor : public gh::Component {
  public:
    gh::Ref<EnterStoreButton> storeButton;

    void onTriggerEnter(const gh::Contact& c) override;
    void onTriggerLeave(const gh::Contact& c) override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
