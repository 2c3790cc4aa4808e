#include "tools/font/FontBuilder.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>

#include "core/FileName.h"
#include "platform/Cp1251.h"
#include "tools/mesh/MeshDescription.h"

namespace fonttool {
namespace {

// Transparent texels between glyphs, so filtering at a rectangle's edge never picks up a neighbour.
constexpr int kGap = 1;

struct Glyph {
    int index = -1;     // glyph of the face; -1 draws nothing
    int cellWidth = 0;  // the rectangle's width
    int inkLeft = 0;    // where the bitmap starts in the cell
    int inkTop = 0;     // relative to the top of the line
    int inkWidth = 0;
    int inkHeight = 0;
    int x = 0;  // the cell's place in the image
    int y = 0;
};

uint32_t BigEndian(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
    return value;
}

// stb_truetype trusts the file it reads: the table directory and every table must lie inside the bytes, so
// a cut or foreign file is refused instead of read past its end.
bool TablesInside(const std::vector<uint8_t>& face, int offset) {
    if (offset < 0 || face.size() < size_t(offset) + 12) return false;
    const uint8_t* directory = face.data() + offset;
    const uint32_t tables = BigEndian(directory + 4, 2);
    if (face.size() < size_t(offset) + 12 + size_t(tables) * 16) return false;
    for (uint32_t i = 0; i < tables; ++i) {
        const uint8_t* entry = directory + 12 + size_t(i) * 16;
        if (uint64_t(BigEndian(entry + 8, 4)) + BigEndian(entry + 12, 4) > face.size()) return false;
    }
    return true;
}

// Coverage that counts as ink of a stroke: half a texel.
constexpr uint8_t kInkThreshold = 128;

// The separate parts of a glyph's bitmap (the dot of an "i" and its stem): 8-connected texels of ink, each
// part as the list of its texels.
std::vector<std::vector<size_t>> Parts(const std::vector<uint8_t>& bitmap, int width, int height) {
    std::vector<std::vector<size_t>> parts;
    std::vector<bool> seen(bitmap.size(), false);
    std::vector<size_t> stack;
    for (size_t start = 0; start < bitmap.size(); ++start) {
        if (bitmap[start] < kInkThreshold || seen[start]) continue;
        std::vector<size_t>& members = parts.emplace_back();
        stack.push_back(start);
        seen[start] = true;
        while (!stack.empty()) {
            const size_t at = stack.back();
            stack.pop_back();
            members.push_back(at);
            const int x = static_cast<int>(at % size_t(width)), y = static_cast<int>(at / size_t(width));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                    const size_t next = size_t(ny) * width + nx;
                    if (bitmap[next] < kInkThreshold || seen[next]) continue;
                    seen[next] = true;
                    stack.push_back(next);
                }
        }
    }
    return parts;
}

// Every separate part of a glyph (the dot of an "i", a thin accent) reaches full ink: the coverage of a part
// that nowhere covers a whole texel is scaled up until its strongest texel does. Small parts would otherwise
// fade under the 4-bit alpha the game keeps fonts in and the alpha test that draws them.
void SolidifyParts(std::vector<uint8_t>& bitmap, int width, int height) {
    for (const std::vector<size_t>& part : Parts(bitmap, width, height)) {
        uint8_t strongest = 0;
        for (const size_t at : part) strongest = std::max(strongest, bitmap[at]);
        if (strongest == 255) continue;
        for (const size_t at : part)
            bitmap[at] = static_cast<uint8_t>(std::min(255, bitmap[at] * 255 / strongest));
    }
}

// Steps of a pixel by which the glyphs may be moved down, so that their horizontal strokes fall on whole
// rows.
constexpr float kShifts[] = {0.0f, 0.25f, 0.5f, 0.75f};

// The glyph's bitmap moved down by the shift, with its box.
struct Rendered {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<uint8_t> bitmap;
};

Rendered Render(const stbtt_fontinfo& font, int index, float scale, float shift) {
    Rendered r;
    stbtt_GetGlyphBitmapBoxSubpixel(&font, index, scale, scale, 0.0f, shift, &r.x0, &r.y0, &r.x1, &r.y1);
    if (r.x1 <= r.x0 || r.y1 <= r.y0) return r;
    r.bitmap.assign(size_t(r.x1 - r.x0) * (r.y1 - r.y0), 0);
    stbtt_MakeGlyphBitmapSubpixel(&font, r.bitmap.data(), r.x1 - r.x0, r.y1 - r.y0, r.x1 - r.x0, scale, scale,
                                  0.0f, shift, index);
    return r;
}

// How many separate parts the glyph's outline has (the dot of an "i" and its stem are two, an "s" is one):
// the parts of its bitmap at four times the size, where no stroke is thinner than a texel.
size_t OutlineParts(const stbtt_fontinfo& font, int index, float scale) {
    const Rendered large = Render(font, index, scale * 4.0f, 0.0f);
    return Parts(large.bitmap, large.x1 - large.x0, large.y1 - large.y0).size();
}

// The glyph at the font's shift, unless that smears parts of it together (the dot of an "i" into its stem)
// and another shift keeps more of them apart: then at the first shift that keeps the most apart, up to the
// outline's own number. A shift that breaks a stroke into pieces is no better: an "s" cut in two at a thin
// turn would be drawn with its faint rows, a row taller than its neighbours.
Rendered RenderApart(const stbtt_fontinfo& font, int index, float scale, float shift) {
    Rendered best = Render(font, index, scale, shift);
    const size_t wanted = OutlineParts(font, index, scale);
    size_t parts = Parts(best.bitmap, best.x1 - best.x0, best.y1 - best.y0).size();
    for (const float candidate : kShifts) {
        if (parts >= wanted) break;
        Rendered other = Render(font, index, scale, candidate);
        const size_t otherParts = Parts(other.bitmap, other.x1 - other.x0, other.y1 - other.y0).size();
        if (otherParts > parts && otherParts <= wanted) {
            parts = otherParts;
            best = std::move(other);
        }
    }
    return best;
}

// How crisp the lower-case Latin letters come out moved down by the shift: the ink of their texels weighted
// by itself, so that strokes on whole rows (full texels) count most and strokes smeared over two rows least.
// Without such a fit a small size blurs the dot of an "i" into its stem.
double Crispness(const stbtt_fontinfo& font, float scale, float shift) {
    double crisp = 0.0;
    for (int letter = 'a'; letter <= 'z'; ++letter)
        for (const uint8_t ink : Render(font, stbtt_FindGlyphIndex(&font, letter), scale, shift).bitmap)
            crisp += double(ink) * ink;
    return crisp;
}

// Rows of cells from the top left; false when they do not fit.
bool Pack(std::vector<Glyph>& glyphs, int lineHeight, int width, int height) {
    int x = 0;
    int y = 0;
    for (Glyph& g : glyphs) {
        if (g.cellWidth > width) return false;
        if (x + g.cellWidth > width) {
            x = 0;
            y += lineHeight + kGap;
        }
        if (y + lineHeight > height) return false;
        g.x = x;
        g.y = y;
        x += g.cellWidth + kGap;
    }
    return true;
}

}  // namespace

bool ParseFontDescription(const std::string& text, FontDescription& out, std::string& error) {
    out = FontDescription();
    const bool parsed = symbols::ForEachStatement(
        text,
        [&out](const std::vector<std::string>& words, std::string& reason) {
            if (words[0] == "face") {
                if (words.size() != 2 || !IsPlainFileName(words[1].c_str()))
                    return (reason = "face needs a plain file name", false);
                out.face = words[1];
            } else if (words[0] == "pixels") {
                if (words.size() != 2 || !imd::ParseInt(words[1], out.pixels) || out.pixels < 6 ||
                    out.pixels > 64)
                    return (reason = "pixels needs a height from 6 to 64", false);
            } else {
                return (reason = "unknown statement " + words[0], false);
            }
            return true;
        },
        error);
    if (!parsed) return false;
    if (out.face.empty()) return (error = "no face", false);
    if (out.pixels == 0) return (error = "no pixels", false);
    return true;
}

bool BuildFont(const std::vector<uint8_t>& face, int32_t pixels, symbols::SymbolImage& out,
               std::string& error) {
    stbtt_fontinfo font;
    // The collection header that finding the first font reads is 16 bytes.
    const int offset = face.size() < 16 ? -1 : stbtt_GetFontOffsetForIndex(face.data(), 0);
    if (!TablesInside(face, offset) || !stbtt_InitFont(&font, face.data(), offset))
        return (error = "not a TrueType font", false);

    const float scale = stbtt_ScaleForPixelHeight(&font, static_cast<float>(pixels));
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);
    const int baseline = static_cast<int>(std::lround(static_cast<float>(ascent) * scale));
    float shift = 0.0f;
    double crispest = -1.0;
    for (const float candidate : kShifts) {
        const double crisp = Crispness(font, scale, candidate);
        if (crisp > crispest) {
            crispest = crisp;
            shift = candidate;
        }
    }
    const int lineHeight = pixels;

    std::vector<Glyph> glyphs(kGlyphCount);
    std::vector<Rendered> rendered(kGlyphCount);
    for (int i = 0; i < kGlyphCount; ++i) {
        const uint32_t codePoint =
            platform::CodePointFromCp1251(static_cast<unsigned char>(kFirstCharacter + i));
        if (codePoint == 0 || codePoint == 0x7F) continue;  // the unassigned byte and DEL show nothing
        Glyph& g = glyphs[i];
        // A character the face lacks shows the face's missing-glyph box (glyph 0).
        g.index = stbtt_FindGlyphIndex(&font, static_cast<int>(codePoint));
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&font, g.index, &advance, &bearing);
        Rendered& r = rendered[size_t(i)];
        r = RenderApart(font, g.index, scale, shift);
        const int x0 = r.x0, y0 = r.y0, x1 = r.x1, y1 = r.y1;
        g.inkLeft = std::max(0, x0);
        g.inkTop = baseline + y0;
        g.inkWidth = x1 - x0;
        g.inkHeight = y1 - y0;
        const int advancePixels = static_cast<int>(std::lround(static_cast<float>(advance) * scale));
        g.cellWidth = std::max(advancePixels, g.inkWidth > 0 ? g.inkLeft + g.inkWidth : 0);
    }

    // The smallest image that holds every cell, wider rather than taller.
    static constexpr int kSizes[][2] = {{64, 64},   {128, 64},  {128, 128},  {256, 128},  {256, 256},
                                        {512, 256}, {512, 512}, {1024, 512}, {1024, 1024}};
    int width = 0, height = 0;
    for (const auto& size : kSizes) {
        if (Pack(glyphs, lineHeight, size[0], size[1])) {
            width = size[0];
            height = size[1];
            break;
        }
    }
    if (width == 0) return (error = "the glyphs do not fit into 1024 x 1024", false);

    out = symbols::SymbolImage();
    out.width = static_cast<uint32_t>(width);
    out.height = static_cast<uint32_t>(height);
    // The glyphs are white, their shapes in alpha; the empty texels are black, so that a text drawn adding
    // its colour (the overlay map's highlighted label) lights its letters and not the whole of their cells.
    out.rgba.assign(size_t(width) * height * 4, 0);
    out.tuv.baseWidth = static_cast<float>(width);
    out.tuv.baseHeight = static_cast<float>(height);

    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        out.tuv.rects.push_back({static_cast<float>(g.x), static_cast<float>(g.y),
                                 static_cast<float>(g.x + g.cellWidth),
                                 static_cast<float>(g.y + lineHeight)});
        if (g.index < 0 || g.inkWidth <= 0 || g.inkHeight <= 0) continue;
        std::vector<uint8_t>& bitmap = rendered[i].bitmap;
        SolidifyParts(bitmap, g.inkWidth, g.inkHeight);
        for (int row = 0; row < g.inkHeight; ++row) {
            const int lineRow = g.inkTop + row;
            if (lineRow < 0 || lineRow >= lineHeight) continue;  // ink above or below the line is cut
            for (int column = 0; column < g.inkWidth; ++column) {
                const size_t texel = (size_t(g.y + lineRow) * width + g.x + g.inkLeft + column) * 4;
                const uint8_t ink = bitmap[size_t(row) * g.inkWidth + column];
                if (ink == 0) continue;
                out.rgba[texel] = out.rgba[texel + 1] = out.rgba[texel + 2] = 255;
                out.rgba[texel + 3] = ink;
            }
        }
    }
    return true;
}

}  // namespace fonttool
