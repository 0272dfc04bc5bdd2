#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/SceneSystem.h"

namespace gh {

class Camera;
class Scene;
class SpriteRenderer;
class TilemapRenderer;

// The drawable parts of one scene: every active and enabled sprite renderer, tile-map
// renderer and camera, kept as they enable and disable so a frame never walks the whole scene.
class RenderSystem final : public SceneSystem {
  public:
    explicit RenderSystem(Scene& scene) : scene_(scene) {}

    Scene& scene() const { return scene_; }
    // A number that orders drawables created earlier before later ones.
    uint64_t nextSequence() { return ++sequence_; }

    void add(SpriteRenderer* r) { add(sprites_, r); }
    void remove(SpriteRenderer* r) { remove(sprites_, r); }
    void add(TilemapRenderer* r) { add(tilemaps_, r); }
    void remove(TilemapRenderer* r) { remove(tilemaps_, r); }
    void add(Camera* c) { add(cameras_, c); }
    void remove(Camera* c) { remove(cameras_, c); }

    const std::vector<SpriteRenderer*>& sprites() const { return sprites_; }
    const std::vector<TilemapRenderer*>& tilemaps() const { return tilemaps_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }

  private:
    template <class T>
    static void add(std::vector<T*>& list, T* item) {
        for (T* t : list)
            if (t == item) return;
        list.push_back(item);
    }
    template <class T>
    static void remove(std::vector<T*>& list, T* item) {
        std::erase(list, item);
    }

    Scene& scene_;
    uint64_t sequence_ = 0;
    std::vector<SpriteRenderer*> sprites_;
    std::vector<TilemapRenderer*> tilemaps_;
    std::vector<Camera*> cameras_;
};

}  // namespace gh
