/*
 * Copies the store's entries into the state dump as a "store" list, std::visit turning each
 * variant into a plain JSON value.
 */
#include "engine/store/StoreService.h"

#include <nlohmann/json.hpp>

namespace gh {

void StoreService::addToDump(Json& out) const {
    Json keys = Json::array();
    for (const auto& e : store_.entries()) {
        Json value;
        std::visit([&](const auto& v) { value = v; }, e.value);
        keys.push_back({{"key", e.key}, {"type", e.type}, {"value", value}});
    }
    out["store"] = std::move(keys);
}

}  // namespace gh
