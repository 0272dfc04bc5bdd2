#pragma once
#include <string>

#include "engine/core/FieldCodec.h"
#include "engine/core/Scene.h"

namespace gh {

// A shared asset named by its content path ("assets/walkSpeed.json"), loaded once per scene.
template <class T>
class AssetRef {
  public:
    AssetRef() = default;
    AssetRef(T* p, std::string path) : ptr_(p), path_(std::move(path)) {}
    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    const std::string& path() const { return path_; }

  private:
    T* ptr_ = nullptr;
    std::string path_;
};

template <class T>
struct FieldCodec<AssetRef<T>> {
    static constexpr const char* valueType = "asset";
    static void read(const Json& j, AssetRef<T>& out, LoadContext& ctx) {
        out = {};
        if (j.is_null()) return;
        if (!j.is_string()) ctx.fail("expected an asset path, got " + jsonTypeName(j));
        std::string path = j.get<std::string>();
        try {
            out = AssetRef<T>(&ctx.scene().template asset<T>(path), path);
        } catch (const DataError& e) {
            ctx.fail(e.what());
        }
    }
    static Json write(const AssetRef<T>& a, const Registry&) {
        return a ? Json(a.path()) : Json(nullptr);
    }
    static bool isSet(const AssetRef<T>& a) { return static_cast<bool>(a); }
};

}  // namespace gh
