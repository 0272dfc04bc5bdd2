#pragma once
// Small content folders for render and widget tests: PNGs drawn pixel by pixel, sheets and
// project settings, and reading back the pixels of a screenshot.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace gh::test {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a)
              << ")";
}

// Channel-wise match within a tolerance (blending rounds differently per renderer).
inline ::testing::AssertionResult near(Rgba actual, Rgba expected, int tolerance = 3) {
    auto off = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        off(actual.a, expected.a))
        return ::testing::AssertionFailure() << actual << " is not " << expected;
    return ::testing::AssertionSuccess();
}

class ArtFixture {
  public:
    // A fresh folder of this process, so runs from several build folders never meet.
    explicit ArtFixture(const std::string& name)
        : dir_(std::filesystem::path(::testing::TempDir()) /
               ("gemhop-" + name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~ArtFixture() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    ArtFixture(ArtFixture&& o) noexcept : dir_(std::move(o.dir_)) { o.dir_.clear(); }
    ArtFixture(const ArtFixture&) = delete;
    ArtFixture& operator=(const ArtFixture&) = delete;
    std::string dir() const { return dir_.string(); }

    void file(const std::string& path, const std::string& text) const {
        auto full = dir_ / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full) << text;
    }

    // A PNG whose pixel (x, y), from the top-left, is colour(x, y).
    void png(const std::string& path, int w, int h,
             const std::function<Rgba(int x, int y)>& colour) const {
        auto full = dir_ / path;
        std::filesystem::create_directories(full.parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgba c = colour(x, y);
                auto* px = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                px[0] = c.r, px[1] = c.g, px[2] = c.b, px[3] = c.a;
            }
        if (IMG_SavePNG(s, full.string().c_str()) != 0) throw std::runtime_error(IMG_GetError());
        SDL_FreeSurface(s);
    }

  private:
    std::filesystem::path dir_;
};

// The pixels of a PNG file, read back as RGBA.
class Picture {
  public:
    explicit Picture(const std::filesystem::path& file) {
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        if (!loaded) throw std::runtime_error("cannot read " + file.string());
        surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    ~Picture() { SDL_FreeSurface(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    Rgba at(int x, int y) const {
        if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h)
            throw std::out_of_range("pixel outside the picture");
        auto* px = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {px[0], px[1], px[2], px[3]};
    }
    // World (x, y) as seen on a 1280x720 shot by a camera of size 5 at the origin.
    Rgba atWorld(float x, float y) const {
        return at(static_cast<int>(640 + x * 72), static_cast<int>(360 - y * 72));
    }

  private:
    SDL_Surface* surface_ = nullptr;
};

}  // namespace gh::test
