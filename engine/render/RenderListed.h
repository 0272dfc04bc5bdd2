#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace gh {

// A component the scene's RenderSystem keeps in its lists while it is active and enabled,
// with a creation sequence number that orders equals by age.
template <class Self>
class RenderListed : public Component {
  public:
    uint64_t sequence() const { return sequence_; }

    void onCreate() override {
        if (auto* sys = scene().template findSystem<RenderSystem>())
            sequence_ = sys->nextSequence();
    }
    void onEnable() override {
        if (auto* sys = scene().template findSystem<RenderSystem>())
            sys->add(static_cast<Self*>(this));
    }
    void onDisable() override {
        if (auto* sys = scene().template findSystem<RenderSystem>())
            sys->remove(static_cast<Self*>(this));
    }

  private:
    uint64_t sequence_ = 0;
};

}  // namespace gh
