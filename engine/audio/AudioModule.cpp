/*
 * Wires sound into a runtime: the component type, the clip loader and one service that owns the
 * chosen backend.
 */
#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Runtime.h"

namespace gh {

void installAudio(Runtime& runtime) {
    AudioSource::registerType(runtime.registry());

    runtime.addAssetLoader<AudioClip>([](Scene& scene, const std::string& path) {
        return AudioClip::load(scene.runtime().content(), path);
    });

    std::unique_ptr<AudioBackend> backend;
    if (!runtime.options().headless) {
        std::string why;
        backend = OpenAlBackend::open(&why);
        if (!backend) runtime.log().warn("audio: " + why + "; the game runs without sound");
    }
    // Reached without a warning when headless, and after one when no device opened. Either way a
    // service exists, which AudioSource needs, as it throws on finding none.
    if (!backend) backend = std::make_unique<NullAudioBackend>();
    runtime.addService(std::make_unique<AudioService>(runtime, std::move(backend)));
}

}  // namespace gh
