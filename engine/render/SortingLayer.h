#pragma once
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"

namespace gh {

class Runtime;

// A named drawing layer: sprites and tile maps draw in the order of project.json
// "sortingLayers" (first is at the back), then by sorting order. Without that key the
// layers are "Background", "Default", "Foreground".
struct SortingLayer {
    std::string name = "Default";
    int index = -1;  // position in the project's list; -1 until resolved

    // The project's layer names; throws DataError for a malformed list.
    static std::vector<std::string> names(const Json& project);
    // Index of a name in the project's list, or -1.
    static int indexOf(const Runtime& runtime, const std::string& name);
};

template <>
struct FieldCodec<SortingLayer> {
    static constexpr const char* valueType = "sorting layer";
    static void read(const Json& j, SortingLayer& out, LoadContext& ctx);
    static void write(const SortingLayer& l, Json& out, const Registry&);
};

}  // namespace gh
