#include "engine/app/Engine.h"

#include "engine/data/SceneLoader.h"

namespace gh {

void installEngine(Runtime& runtime) {
    SceneLoader::install(runtime);
}

}  // namespace gh
