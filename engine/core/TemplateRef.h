#pragma once
#include <string>

namespace gh {

// A field that names an object template ("templates/fx/explosion.json"). The loader builds the
// template once when the scene loads and throws it away again, so a missing or broken template
// fails the load like a dangling reference, instead of the first time the game makes one.
// Scene::instantiate makes the objects.
struct TemplateRef {
    std::string path;  // empty: none

    explicit operator bool() const { return !path.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

}  // namespace gh
