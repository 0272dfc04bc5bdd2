/*
 * Makes a texture asset that holds only its content path, after checking the file's ending and
 * looking it up in the content root.
 */
#include "engine/render/Texture.h"

#include "engine/core/Runtime.h"

namespace gh {

std::shared_ptr<Texture> Texture::load(Scene& scene, const std::string& path) {
    // The comparison is case-sensitive, and a bare ".png" is too short to pass.
    const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    if (!png) throw DataError(path + ": a texture is a .png file");
    scene.runtime().content().regularFile(path);
    auto t = std::make_shared<Texture>();
    t->path = path;
    return t;
}

}  // namespace gh
