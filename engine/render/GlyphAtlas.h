#pragma once
// Letters baked from a TrueType font into one greyscale picture, and text laid out from them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine::render {

inline constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// One letter's rectangle in the text box (pixels, y down) and in the atlas (0..1, y down).
struct GlyphQuad {
    Vec2 min{0.0f}, max{0.0f};
    Vec2 uvMin{0.0f}, uvMax{0.0f};
};

enum class TextAlign { Start, Centre, End };

struct TextBox {
    float size = 32.0f;  // pixel height of a line's letters
    Vec2 extent{0.0f};   // box width and height; text is placed inside it
    TextAlign horizontal = TextAlign::Centre;
    TextAlign vertical = TextAlign::Centre;
    bool wrap = false;  // break lines at spaces to fit the width
};

class GlyphAtlas {
  public:
    // Bakes printable ASCII and Latin-1; false with a message naming the file when it fails.
    bool Load(const std::string& fontPath, std::string* error = nullptr);
    bool Loaded() const { return !_pixels.empty(); }

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }

    // Appends the letters of UTF-8 `text` placed in `box`; letters the font lacks show as '?'.
    void Layout(std::string_view text, const TextBox& box, std::vector<GlyphQuad>& out) const;
    // Width of one line at `size`.
    float Measure(std::string_view line, float size) const;

  private:
    struct Glyph {
        Vec2 offset{0.0f}, extent{0.0f};  // at the baked size, from the pen on the baseline
        Vec2 uvMin{0.0f}, uvMax{0.0f};
        float advance = 0.0f;
    };
    const Glyph& Find(char32_t c) const;

    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
    float _bakedSize = 0.0f;
    float _ascent = 0.0f;   // at the baked size
    float _descent = 0.0f;  // negative
    float _lineGap = 0.0f;
    std::vector<Glyph> _glyphs;  // code points 0..255; zero advance where missing
};

}  // namespace engine::render
