/*
 * Bakes a TrueType font into one greyscale letter atlas and turns UTF-8 text into positioned quads
 * that sample it. Load has to succeed first: it fills the pixels, the line metrics and a table of
 * 256 glyphs, measured at a single baked size. Measure and Layout then decode their text to code
 * points, look these up through Find and scale the stored metrics by the wanted size over the
 * baked size. Until a load succeeds, Measure gives zero and Layout appends nothing.
 */
#include "engine/render/GlyphAtlas.h"

#include <cstdio>
#include <memory>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine::render {

namespace {
constexpr float kBakedSize = 48.0f;
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasHeight = 512;

// Latin-1 is all the atlas holds; any other code point reads as one unknown letter.
std::vector<char32_t> Decode(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a stray
        // continuation byte or an invalid lead.
        int extra = b < 0x80           ? 0
                    : (b >> 5) == 0x6  ? 1
                    : (b >> 4) == 0xE  ? 2
                    : (b >> 3) == 0x1E ? 3
                                       : -1;
        // A sequence cut off by the end of the text costs one byte and one '?', so the read below
        // stays inside the text.
        if (extra < 0 || i + extra >= text.size()) {
            out.push_back(U'?');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For C3 A9, extra is 1, C3 & 1F gives 3, and
        // (3 << 6) | 29 gives E9, the letter é.
        char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(ok ? c : U'?');
        // After a bad sequence only the lead byte is skipped, so a valid letter right behind it is
        // still read.
        i += ok ? extra + 1 : 1;
    }
    return out;
}
}  // namespace

bool GlyphAtlas::Load(const std::string& fontPath, std::string* error) {
    std::vector<unsigned char> font;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fontPath.c_str(), "rb"),
                                                         std::fclose);
    unsigned char chunk[16384];
    // A file that did not open skips the loop and leaves the font empty, which the check below
    // reports like a bad font.
    for (std::size_t n; file && (n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;)
        font.insert(font.end(), chunk, chunk + n);
    stbtt_fontinfo info;
    if (font.empty() || !stbtt_InitFont(&info, font.data(), 0)) {
        if (error) *error = fontPath + ": not a readable TrueType font";
        return false;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight);
    stbtt_pack_context pack;
    // Wide gaps between letters keep them apart in the atlas's smaller copies (small text).
    if (!stbtt_PackBegin(&pack, pixels.data(), kAtlasWidth, kAtlasHeight, 0, 4, nullptr)) {
        if (error) *error = fontPath + ": cannot start baking letters";
        return false;
    }
    std::vector<stbtt_packedchar> ascii(95), latin(96);
    // Zeroing leaves the explicit code point list null, so stb_truetype takes consecutive code
    // points from the first one: 32 to 126 here, 160 to 255 below.
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = kBakedSize;
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = 95;
    ranges[0].chardata_for_range = ascii.data();
    ranges[1].font_size = kBakedSize;
    ranges[1].first_unicode_codepoint_in_range = 160;
    ranges[1].num_chars = 96;
    ranges[1].chardata_for_range = latin.data();
    const bool packed = stbtt_PackFontRanges(&pack, font.data(), 0, ranges, 2) != 0;
    // Ends the packing before the result is checked, so the packer's memory is released on failure
    // too.
    stbtt_PackEnd(&pack);
    if (!packed) {
        if (error) *error = fontPath + ": letters do not fit the atlas";
        return false;
    }

    const float scale = stbtt_ScaleForPixelHeight(&info, kBakedSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Members change only from here on, so a failed Load keeps whatever atlas was there before.
    _ascent = ascent * scale;
    _descent = descent * scale;
    _lineGap = gap * scale;
    _bakedSize = kBakedSize;
    _width = kAtlasWidth;
    _height = kAtlasHeight;
    // Codes outside the two stored ranges, such as 0 to 31 and 127 to 159, keep a zero advance,
    // which Find takes as missing.
    _glyphs.assign(256, Glyph{});
    auto store = [&](const std::vector<stbtt_packedchar>& chars, int first) {
        for (std::size_t i = 0; i < chars.size(); ++i) {
            const stbtt_packedchar& p = chars[i];
            Glyph& g = _glyphs[first + i];
            g.offset = {p.xoff, p.yoff};
            g.extent = {p.xoff2 - p.xoff, p.yoff2 - p.yoff};
            g.uvMin = {p.x0 / float(kAtlasWidth), p.y0 / float(kAtlasHeight)};
            g.uvMax = {p.x1 / float(kAtlasWidth), p.y1 / float(kAtlasHeight)};
            g.advance = p.xadvance;
        }
    };
    store(ascii, 32);
    store(latin, 160);
    _pixels = std::move(pixels);
    return true;
}

// Needs a loaded atlas, since the fallback indexes the table unchecked. The reference holds until
// the next Load refills the table.
const GlyphAtlas::Glyph& GlyphAtlas::Find(char32_t c) const {
    if (c < _glyphs.size() && _glyphs[c].advance > 0.0f) return _glyphs[c];
    return _glyphs[U'?'];
}

float GlyphAtlas::Measure(std::string_view line, float size) const {
    if (!Loaded()) return 0.0f;
    float width = 0.0f;
    for (char32_t c : Decode(line)) width += Find(c).advance;
    return width * size / _bakedSize;
}

void GlyphAtlas::Layout(std::string_view text, const TextBox& box,
                        std::vector<GlyphQuad>& out) const {
    if (!Loaded() || text.empty() || box.size <= 0.0f) return;
    const float scale = box.size / _bakedSize;
    const std::vector<char32_t> letters = Decode(text);

    // Lines as ranges of letters; wrapping breaks at the last space that still fits.
    struct Line {
        std::size_t first, end;
        float width;
    };
    std::vector<Line> lines;
    std::size_t start = 0, lastSpace = std::string::npos;
    float width = 0.0f, widthAtSpace = 0.0f;
    // Runs one step past the last letter so that the final line is closed without a newline.
    for (std::size_t i = 0; i <= letters.size(); ++i) {
        if (i == letters.size() || letters[i] == U'\n') {
            lines.push_back({start, i, width});
            start = i + 1;
            width = 0.0f;
            lastSpace = std::string::npos;
            continue;
        }
        const float advance = Find(letters[i]).advance * scale;
        // With advances of 10 and a width of 50, "aa bbb" overflows at the last b: the line "aa"
        // is stored with width 20, and the new line starts at the first b with width 20 before
        // that last b is added. A word with no space before it on its line runs over the edge.
        if (box.wrap && width + advance > box.extent.x && lastSpace != std::string::npos) {
            lines.push_back({start, lastSpace, widthAtSpace});
            start = lastSpace + 1;
            width = 0.0f;
            for (std::size_t k = start; k < i; ++k) width += Find(letters[k]).advance * scale;
            lastSpace = std::string::npos;
        }
        if (letters[i] == U' ') {
            lastSpace = i;
            // Taken before the space is added, so a trailing space does not shift the aligned
            // line.
            widthAtSpace = width;
        }
        width += advance;
    }

    const float lineHeight = (_ascent - _descent + _lineGap) * scale;
    // The last line has no gap below it, so one line gap comes off.
    const float blockHeight = lineHeight * static_cast<float>(lines.size()) - _lineGap * scale;
    auto place = [](TextAlign align, float room, float used) {
        return align == TextAlign::Start ? 0.0f
               : align == TextAlign::End ? room - used
                                         : (room - used) * 0.5f;
    };
    // The block's top edge plus the ascent gives the first baseline, since glyph offsets count
    // from there.
    float baseline = place(box.vertical, box.extent.y, blockHeight) + _ascent * scale;
    for (const Line& line : lines) {
        float pen = place(box.horizontal, box.extent.x, line.width);
        for (std::size_t i = line.first; i < line.end; ++i) {
            const Glyph& g = Find(letters[i]);
            // Letters without a picture, such as the space, add no quad but still move the pen.
            if (g.extent.x > 0.0f && g.extent.y > 0.0f) {
                GlyphQuad q;
                q.min = {pen + g.offset.x * scale, baseline + g.offset.y * scale};
                q.max = q.min + g.extent * scale;
                q.uvMin = g.uvMin;
                q.uvMax = g.uvMax;
                out.push_back(q);
            }
            pen += g.advance * scale;
        }
        baseline += lineHeight;
    }
}

}  // namespace engine::render
