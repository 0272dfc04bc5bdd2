#pragma once
#include <map>
#include <string>
#include <utility>

#include "engine/core/FieldCodec.h"

typedef struct _TTF_Font TTF_Font;

namespace gh {

class Log;

// The typefaces text may use: the DejaVu family installed with the game's dependencies.
struct FontFace {
    std::string name = "DejaVuSans";  // "DejaVuSans" or "DejaVuSans-Bold"

    static bool known(const std::string& name);
    static const char* knownList() { return "DejaVuSans, DejaVuSans-Bold"; }
};

template <>
struct FieldCodec<FontFace> {
    static constexpr const char* valueType = "font";
    static void read(const Json& j, FontFace& out, LoadContext& ctx);
    static void write(const FontFace& f, Json& out, const Registry&);
};

// Open fonts by face and pixel size, kept for the life of the renderer.
class FontCache {
  public:
    explicit FontCache(Log& log);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Null (logged once) when the face cannot be opened.
    TTF_Font* get(const std::string& face, int pixelSize);

  private:
    Log& log_;
    bool ready_ = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

}  // namespace gh
