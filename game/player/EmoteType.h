#pragma once
#include "engine/core/Registry.h"

namespace gh {
struct Sprite;
}

namespace gemhop {

// One emote's picture, authored once as an asset file ("assets/emotes/hurt.json") and named by
// every character and sender that shows it.
struct EmoteType {
    const gh::Sprite* sprite = nullptr;
    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
