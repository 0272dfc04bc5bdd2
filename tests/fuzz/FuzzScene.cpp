// A scene file, and optionally a template it places: the input is the scene's text, or the
// scene's text, a line "----" and the text of templates/fuzz.json. A scene that loads runs a
// frame, so values the loader lets through reach the systems once.
#include "engine/core/DataError.h"
#include "engine/data/SceneLoader.h"
#include "tests/fuzz/FuzzContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gh::fuzz::FuzzContent& content = gh::fuzz::FuzzContent::get();
    std::string scene = gh::fuzz::text(data, size);
    const size_t split = scene.find("\n----\n");
    if (split != std::string::npos) {
        content.write("templates/fuzz.json", scene.substr(split + 6));
        scene.resize(split);
    }
    gh::Runtime& rt = content.runtime();
    try {
        rt.replaceScene(gh::SceneLoader::loadSceneText(rt, scene, "scenes/Fuzz.json", "Fuzz"));
        rt.frame(1.0f / 60.0f);
    } catch (const gh::DataError&) {
    }
    return 0;
}
