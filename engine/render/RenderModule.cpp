#include "engine/render/RenderModule.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteSheet.h"
#include "engine/render/Texture.h"
#include "engine/render/TilemapRenderer.h"

namespace gh {

void installRender(Runtime& runtime) {
    Registry& r = runtime.registry();
    Camera::registerType(r);
    SpriteRenderer::registerType(r);
    TilemapRenderer::registerType(r);

    runtime.addAssetLoader<SpriteSheet>([](Scene& scene, const std::string& path) {
        return SpriteSheet::parse(scene.runtime().content().readText(path), path);
    });
    runtime.addAssetLoader<Texture>(&Texture::load);
    runtime.addSystem<RenderSystem>([](Scene& s) { return std::make_unique<RenderSystem>(s); });

    RenderService::Config config;
    config.headless = runtime.options().headless;
    config.fullscreen = runtime.options().fullscreen;
    config.debugDraw = runtime.options().debugDraw;
    // Headless too: a replayed recording names the screen it was made on, and its pointer
    // positions only hit the same widgets on a surface of that size.
    config.width = runtime.options().windowWidth;
    config.height = runtime.options().windowHeight;
    if (!config.headless) config.position = runtime.options().windowPosition;
    runtime.addService(std::make_unique<RenderService>(runtime, config));
}

}  // namespace gh
