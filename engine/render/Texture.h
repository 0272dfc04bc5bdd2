#pragma once
#include <memory>
#include <string>

#include "engine/core/AssetRef.h"

namespace gh {

class Scene;

// A PNG in the content folder, named by its content path ("art/portraits/fox.png"). Fields
// hold it as AssetRef<Texture>; loading checks that the file exists, and the pixels are
// loaded by the render service when the texture is first drawn.
struct Texture {
    std::string path;

    // The asset loader: throws DataError for a path that names no PNG file.
    static std::shared_ptr<Texture> load(Scene& scene, const std::string& path);
};

}  // namespace gh
