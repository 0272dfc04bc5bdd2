#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Math.h"

namespace gh {

class Runtime;

// The project-wide physics set-up from content/project.json:
//
//   "gravity": [0, -9.81],
//   "collisionMatrix": { "Player": ["Default", "Ground", "Enemy"], "Bullet": ["Ground"] }
//
// A layer listed in the matrix collides only with the layers in its list; a layer not
// listed collides with every layer. Two layers collide when neither rules the other out,
// so the matrix is symmetric whichever side an entry is written on. It applies to triggers
// as well as to solid colliders.
struct PhysicsSettings {
    Vec2 gravity{0.0f, -9.81f};
    // masks[a] has bit b set when layer a collides with layer b.
    std::array<uint32_t, 32> masks;

    PhysicsSettings() { masks.fill(0xFFFFFFFFu); }
    bool collides(int a, int b) const {
        return a >= 0 && a < 32 && b >= 0 && b < 32 && ((masks[a] >> b) & 1u);
    }
    // Reads runtime.project; throws DataError naming project.json and the key on bad data.
    static PhysicsSettings fromProject(const Runtime& runtime);
};

}  // namespace gh
