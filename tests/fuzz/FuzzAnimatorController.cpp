// An animator controller whose frames may name the sprites of the real sheets.
#include "engine/anim/AnimatorController.h"
#include "engine/core/DataError.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "tests/fuzz/FuzzContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<gh::Scene> scene =
        gh::fuzz::FuzzContent::get().runtime().newScene("Fuzz");
    try {
        gh::AnimatorController::parse(
            gh::fuzz::text(data, size), "anim/fuzz.controller.json",
            [](const std::string& ref) { return &gh::Sprite::lookup(*scene, ref); });
    } catch (const gh::DataError&) {
    }
    return 0;
}
