#pragma once
#include <cstdint>
#include <string>

#include "engine/render/FontCache.h"
#include "engine/ui/Graphic.h"

struct SDL_Texture;

namespace gh {

class Registry;
class RenderService;

enum class TextAlignX { Left, Center, Right };  // "left", "center", "right"
enum class TextAlignY { Top, Middle, Bottom };  // "top", "middle", "bottom"

// A text label in one of the DejaVu faces, `fontSize` canvas units high, aligned in its
// rectangle and wrapped at its width. The label is rendered to a texture at the screen's
// pixel size, again only when its text, face, size, wrapping width or alignment changes;
// colour and fading are applied when drawing. Not a raycast target unless set.
class Text : public Graphic {
  public:
    static void registerType(Registry& registry);

    std::string text;
    FontFace font;
    float fontSize = 32;
    TextAlignX horizontalAlign = TextAlignX::Center;
    TextAlignY verticalAlign = TextAlignY::Middle;
    bool wrap = true;

    Text() { raycastTarget = false; }
    ~Text() override;

    void setText(std::string t) { text = std::move(t); }
    void draw(const CanvasPainter& painter, Color tint) override;
    // How many times the label has been rendered to a texture (tests, benchmarks).
    int renderCount() const { return renderCount_; }

  private:
    void release();
    RenderService* owner_ = nullptr;
    uint64_t generation_ = 0;
    SDL_Texture* texture_ = nullptr;
    int texW_ = 0, texH_ = 0;
    std::string renderedText_, renderedFont_;
    int renderedPx_ = 0, renderedWrap_ = 0;
    TextAlignX renderedAlign_ = TextAlignX::Center;
    int renderCount_ = 0;
};

template <>
struct FieldCodec<TextAlignX> {
    static constexpr const char* valueType = "horizontal alignment";
    static void read(const Json& j, TextAlignX& out, LoadContext& ctx);
    static void write(const TextAlignX& v, Json& out, const Registry&);
};

template <>
struct FieldCodec<TextAlignY> {
    static constexpr const char* valueType = "vertical alignment";
    static void read(const Json& j, TextAlignY& out, LoadContext& ctx);
    static void write(const TextAlignY& v, Json& out, const Registry&);
};

}  // namespace gh
