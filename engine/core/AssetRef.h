#pragma once
#include <string>

#include "engine/core/FieldCodec.h"
#include "engine/core/Scene.h"

namespace gh {

// A shared asset named by its content path ("assets/walkSpeed.json"), loaded once per scene.
// Its field codec is in TypeBuilder.h.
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

}  // namespace gh
