/*
 * Turns the project's layer list into names and positions, and reads and writes layer fields with
 * it. names() checks the list, and both indexOf() and the codec's read() call it again each time,
 * so a malformed list shows up at every use. An index is the name's place in that list. Only the
 * name is written out, so reordering the list does not invalidate saved fields.
 */
#include "engine/render/SortingLayer.h"

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"

namespace gh {

std::vector<std::string> SortingLayer::names(const Json& project) {
    auto it = project.find("sortingLayers");
    // A missing key gives the built-in layers, but a list that is present and empty is an error.
    if (it == project.end()) return {"Background", "Default", "Foreground"};
    if (!it->is_array() || it->empty())
        throw DataError("project.json: \"sortingLayers\" must be a list of names");
    std::vector<std::string> out;
    for (auto& n : *it) {
        if (!n.is_string() || n.get<std::string>().empty())
            throw DataError("project.json: \"sortingLayers\" holds " + jsonTypeName(n) +
                            ", expected names");
        for (auto& seen : out)
            if (seen == n.get<std::string>())
                throw DataError("project.json: sorting layer \"" + seen + "\" listed twice");
        out.push_back(n.get<std::string>());
    }
    bool hasDefault = false;
    for (auto& n : out) hasDefault |= n == "Default";
    // A SortingLayer that nothing has set is named "Default", so that name must be in the list to
    // resolve.
    if (!hasDefault) throw DataError("project.json: \"sortingLayers\" must include \"Default\"");
    return out;
}

int SortingLayer::indexOf(const Runtime& runtime, const std::string& name) {
    auto list = names(runtime.project());
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    return -1;
}

void FieldCodec<SortingLayer>::read(const Json& j, SortingLayer& out, LoadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a sorting layer name, got " + jsonTypeName(j));
    std::string name = j.get<std::string>();
    std::vector<std::string> list;
    try {
        list = SortingLayer::names(ctx.runtime().project());
    } catch (const DataError& e) {
        ctx.fail(e.what());
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] != name) continue;
        // Name and index are set together; with the built-in list, "Foreground" gives index 2.
        out = {name, static_cast<int>(i)};
        return;
    }
    std::string known;
    for (auto& n : list) known += (known.empty() ? "" : ", ") + n;
    ctx.fail("unknown sorting layer \"" + name + "\" (project.json \"sortingLayers\": " + known +
             ")");
}

void FieldCodec<SortingLayer>::write(const SortingLayer& l, Json& out, const Registry&) {
    out = l.name;
}

}  // namespace gh
