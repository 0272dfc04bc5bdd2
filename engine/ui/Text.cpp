/*
 * Renders a label to a texture once and draws that texture until something that shapes it changes.
 * draw() compares the current text, face, pixel size, wrapping width, horizontal alignment and
 * renderer with the rendered... values it saved last time, and rebuilds on a difference. Colour,
 * alpha and vertical alignment are applied at drawing, so they cost no new texture. The codecs
 * above it convert the alignments to and from their names.
 */
#include "engine/ui/Text.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/core/TypeBuilder.h"
#include "engine/render/RenderService.h"
#include "engine/ui/CanvasPainter.h"

namespace gh {

void Text::registerType(Registry& r) {
    r.component<Text>("Text")
        .field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("horizontalAlign", &Text::horizontalAlign)
        .field("verticalAlign", &Text::verticalAlign)
        .field("wrap", &Text::wrap)
        .field("raycastTarget", &Text::raycastTarget)
        .op("SetText", &Text::setText);
}

namespace {

// Indexed by the enum's value for both reading and writing, so the names must stay in the order of
// TextAlignX and TextAlignY.
const char* const kAlignX[] = {"left", "center", "right"};
const char* const kAlignY[] = {"top", "middle", "bottom"};

template <class E, size_t N>
void readNamed(const Json& j, E& out, LoadContext& ctx, const char* const (&names)[N]) {
    std::string list;
    for (size_t i = 0; i < N; ++i) list += (i ? ", " : "") + std::string(names[i]);
    if (!j.is_string()) ctx.fail("expected one of " + list + ", got " + jsonTypeName(j));
    for (size_t i = 0; i < N; ++i)
        if (j.get<std::string>() == names[i]) {
            out = static_cast<E>(i);
            return;
        }
    ctx.fail("unknown alignment \"" + j.get<std::string>() + "\" (expected " + list + ")");
}

}  // namespace

void FieldCodec<TextAlignX>::read(const Json& j, TextAlignX& out, LoadContext& ctx) {
    readNamed(j, out, ctx, kAlignX);
}
void FieldCodec<TextAlignX>::write(const TextAlignX& v, Json& out, const Registry&) {
    out = kAlignX[static_cast<int>(v)];
}
void FieldCodec<TextAlignY>::read(const Json& j, TextAlignY& out, LoadContext& ctx) {
    readNamed(j, out, ctx, kAlignY);
}
void FieldCodec<TextAlignY>::write(const TextAlignY& v, Json& out, const Registry&) {
    out = kAlignY[static_cast<int>(v)];
}

Text::~Text() {
    release();
}

// Also resets the size, and may be called again without harm since the pointer is nulled.
void Text::release() {
    // Textures of a renderer that has been replaced went with it.
    if (texture_ && owner_ && owner_->generation() == generation_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    texW_ = texH_ = 0;
}

void Text::draw(const CanvasPainter& p, Color tint) {
    const Color c = tinted(color, tint, state().alpha);
    float x, y, w, h;
    p.toPixels(state().rect, x, y, w, h);
    // The font is opened at the real pixel size, so text stays sharp: 32 units at scale 1.5 give
    // 48 pixels.
    const int px = static_cast<int>(std::lround(fontSize * p.scale));
    // SDL_ttf takes a wrapping width of 0 as breaking at newlines only, so a wrapping label never
    // goes below 1.
    const int wrapAt = wrap ? std::max(1, static_cast<int>(std::lround(w))) : 0;
    // The texture belongs to one renderer, so a new render service or generation forces a rebuild
    // even if the label is unchanged.
    const bool stale = owner_ != &p.render || generation_ != p.render.generation();
    if (stale || text != renderedText_ || font.name != renderedFont_ || px != renderedPx_ ||
        wrapAt != renderedWrap_ || horizontalAlign != renderedAlign_) {
        if (!stale) release();
        texture_ = nullptr;
        owner_ = &p.render;
        generation_ = p.render.generation();
        // The values are saved before rendering, so a label that yields no texture is not tried
        // again each frame until one of them changes.
        renderedText_ = text;
        renderedFont_ = font.name;
        renderedPx_ = px;
        renderedWrap_ = wrapAt;
        renderedAlign_ = horizontalAlign;
        TTF_Font* f = text.empty() || px <= 0 ? nullptr : p.render.fonts().get(font.name, px);
        if (f) {
            // This aligns the lines against each other inside the texture; placing the texture in
            // the rectangle happens below.
            TTF_SetFontWrappedAlign(f, horizontalAlign == TextAlignX::Left ? TTF_WRAPPED_ALIGN_LEFT
                                       : horizontalAlign == TextAlignX::Right
                                           ? TTF_WRAPPED_ALIGN_RIGHT
                                           : TTF_WRAPPED_ALIGN_CENTER);
            // White text takes on any colour by multiplication when it is drawn.
            SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), {255, 255, 255, 255},
                                                            static_cast<Uint32>(wrapAt));
            if (s) {
                texture_ = SDL_CreateTextureFromSurface(p.render.renderer(), s);
                texW_ = s->w;
                texH_ = s->h;
                SDL_FreeSurface(s);
                if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
            }
            ++renderCount_;
        }
    }
    // Testing alpha only after the rebuild means a fully faded label already has its texture when
    // it fades in.
    if (!texture_ || c.a <= 0) return;
    const float tx = horizontalAlign == TextAlignX::Left    ? x
                     : horizontalAlign == TextAlignX::Right ? x + w - texW_
                                                            : x + (w - texW_) * 0.5f;
    const float ty = verticalAlign == TextAlignY::Top      ? y
                     : verticalAlign == TextAlignY::Bottom ? y + h - texH_
                                                           : y + (h - texH_) * 0.5f;
    // Whole pixel positions and the texture's own size avoid blurring the glyphs by resampling.
    p.render.drawTexture(texture_, nullptr, std::round(tx), std::round(ty),
                         static_cast<float>(texW_), static_cast<float>(texH_), c);
}

}  // namespace gh
