#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/GameRuntime.h"

namespace gh::fuzz {

// A private copy of the built content that a fuzz target may write its input into, and a
// headless runtime with the game's types reading it. Made once per process.
class FuzzContent {
  public:
    static FuzzContent& get();

    const std::filesystem::path& dir() const { return dir_; }
    Runtime& runtime() { return game_->runtime(); }
    // Writes text to a content path of the copy.
    void write(const std::string& contentPath, const std::string& text) const;

  private:
    FuzzContent();
    ~FuzzContent();
    std::filesystem::path dir_;
    std::unique_ptr<GameRuntime> game_;
};

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace gh::fuzz
