/*
 * Draws pictures of simple shapes in memory. DrawImageDescription passes each statement to a
 * Drawing, which checks the numbers, keeps the current colours and cell origin, and turns shapes
 * into inside tests with bounds. Canvas samples those tests into a coverage layer, and Flush
 * blends the layer into the float picture with the style, glow level and clip in force. Each
 * change of those three therefore flushes first, while the old values still hold. Finish flushes
 * the rest, converts the picture to bytes and hands over the cell rectangles.
 */
#include "tools/image/ImageDescription.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "tools/mesh/MeshDescription.h"

namespace imagetool {
namespace {

// Samples per pixel along each axis.
constexpr int kSamples = 4;

using Inside = std::function<bool(float x, float y)>;

struct Area {
    int left = 0, top = 0, right = 0, bottom = 0;  // pixels, right and bottom excluded
};

struct Colour {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

// Alpha is the top byte but the last member of Colour, hence the order of the shifts. 0x80FF0000
// gives r 1, g 0, b 0 and a 128/255, about 0.502.
Colour FromArgb(uint32_t argb) {
    auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; };
    return {channel(16), channel(8), channel(0), channel(24)};
}

// The shapes of one cell in one style are gathered into a coverage layer, and the layer is put onto the
// picture (outline first, then fill) when the style or the cell changes: touching shapes share one edge.
class Canvas {
public:
    void Create(int width, int height) {
        m_width = width;
        m_height = height;
        m_pixels.assign(size_t(width) * height, Colour{1.0f, 1.0f, 1.0f, 0.0f});
        m_pending.assign(size_t(width) * height, 0.0f);
        // Until the first cell the clip is the whole image, so shapes given before it may land
        // anywhere in the picture.
        m_clip = {0, 0, width, height};
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // The style and the area of the shapes that follow; what was gathered before is put down first.
    void SetStyle(const Colour& fill, const Colour* outline) {
        // The gathered coverage holds no colour of its own, so it must be blended before the fill
        // and outline are overwritten.
        Flush();
        m_fill = fill;
        m_hasOutline = outline != nullptr;
        if (outline) m_outline = *outline;
    }
    // Below 0: shapes blend over the picture; else they set its alpha to the level where they cover.
    void SetGlow(float level) {
        Flush();
        m_glow = level;
    }
    void Grain(float amount, uint32_t seed) {
        // Shapes gathered so far go down first and get the grain too; shapes added later stay
        // smooth.
        Flush();
        for (int y = m_clip.top; y < m_clip.bottom; ++y) {
            for (int x = m_clip.left; x < m_clip.right; ++x) {
                // The factor runs from 1 - amount to 1 + amount: an amount of 0.2 gives 0.8 to
                // 1.2. One number serves all three channels, and a result above 1 is kept until
                // ToRgba clamps it.
                const float factor = 1.0f + amount * (2.0f * NextRandom(seed) - 1.0f);
                Colour& pixel = m_pixels[size_t(y) * m_width + x];
                pixel.r *= factor;
                pixel.g *= factor;
                pixel.b *= factor;
            }
        }
    }
    void SetClip(const Area& clip) {
        // Flush walks the current clip, so the shapes of the previous cell have to go down before
        // it is replaced.
        Flush();
        m_clip = clip;
    }

    // Adds a shape within its bounds (in image pixels) to the layer.
    void Add(const Inside& inside, float minX, float minY, float maxX, float maxY) {
        const int left = std::max(m_clip.left, static_cast<int>(std::floor(minX)));
        const int top = std::max(m_clip.top, static_cast<int>(std::floor(minY)));
        // The limit is excluded, so the extra 1 leaves a spare pixel past the bound: a maxX of
        // 10.2 gives 12, and pixel 11 is the last one tested. The clip keeps the indexes inside
        // the picture.
        const int right = std::min(m_clip.right, static_cast<int>(std::ceil(maxX)) + 1);
        const int bottom = std::min(m_clip.bottom, static_cast<int>(std::ceil(maxY)) + 1);
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                int hits = 0;
                for (int sy = 0; sy < kSamples; ++sy) {
                    for (int sx = 0; sx < kSamples; ++sx) {
                        // The samples sit at offsets 0.125, 0.375, 0.625 and 0.875 on each axis.
                        // Eight hits of the 16 give a coverage of 0.5.
                        const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples;
                        const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples;
                        if (inside(px, py)) ++hits;
                    }
                }
                float& pending = m_pending[size_t(y) * m_width + x];
                // The larger coverage is kept, not the sum, so a translucent fill is not laid on
                // twice where shapes of one style overlap.
                pending = std::max(pending, static_cast<float>(hits) / (kSamples * kSamples));
            }
        }
        m_hasPending = true;
    }

    // Blends the gathered layer into the picture within the clip and empties it. With nothing
    // gathered it returns at once, so the setters can call it every time.
    void Flush() {
        if (!m_hasPending) return;
        m_hasPending = false;
        const Area& a = m_clip;
        for (int y = a.top; y < a.bottom; ++y) {
            for (int x = a.left; x < a.right; ++x) {
                Colour& pixel = m_pixels[size_t(y) * m_width + x];
                if (m_hasOutline) {
                    float edge = 0.0f;
                    // The edge is the largest coverage among the pixel and its neighbours,
                    // diagonals included, which widens the shape by one pixel. Neighbours outside
                    // the clip are left out, so an outline neither crosses a cell's edge nor reads
                    // past the picture.
                    for (int ny = std::max(a.top, y - 1); ny <= std::min(a.bottom - 1, y + 1); ++ny)
                        for (int nx = std::max(a.left, x - 1); nx <= std::min(a.right - 1, x + 1); ++nx)
                            edge = std::max(edge, m_pending[size_t(ny) * m_width + nx]);
                    Put(pixel, m_outline, edge);
                }
                Put(pixel, m_fill, m_pending[size_t(y) * m_width + x]);
            }
        }
        // Cleared only after the loops, because each pixel's edge still reads the coverage of its
        // neighbours.
        std::fill(m_pending.begin(), m_pending.end(), 0.0f);
    }

    void ToRgba(std::vector<uint8_t>& out) {
        Flush();
        out.resize(m_pixels.size() * 4);
        // Colours can exceed 1 after grain or panel shading, so they are clamped before the
        // conversion. A value of 0.5 becomes 127.5 and rounds to 128.
        auto byte = [](float v) {
            return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        for (size_t i = 0; i < m_pixels.size(); ++i) {
            out[i * 4 + 0] = byte(m_pixels[i].r);
            out[i * 4 + 1] = byte(m_pixels[i].g);
            out[i * 4 + 2] = byte(m_pixels[i].b);
            out[i * 4 + 3] = byte(m_pixels[i].a);
        }
    }

    // 0..1 from the generator's state, which it moves on: the classic linear congruence, so a seed draws the
    // same picture everywhere.
    static float NextRandom(uint32_t& state) {
        // The unsigned product wraps by design. Seed 0 moves to 2531011, whose bits from 16 up are
        // 38, so the result is 38/32767, about 0.0012. Both 0 and 1 can be returned.
        state = state * 214013u + 2531011u;
        return static_cast<float>((state >> 16) & 0x7fff) / 32767.0f;
    }

private:
    // With a glow level, the colour's own alpha weighs only the colour mix; the pixel's alpha
    // moves to the level by coverage alone. From alpha 1, level 0.2 at coverage 0.5 gives 0.6.
    void Put(Colour& d, const Colour& s, float coverage) const {
        if (m_glow < 0.0f) return Over(d, s, coverage);
        const float t = s.a * coverage;
        d.r += (s.r - d.r) * t;
        d.g += (s.g - d.g) * t;
        d.b += (s.b - d.b) * t;
        d.a += (m_glow - d.a) * coverage;
    }

    // Source over destination with straight (not premultiplied) colours.
    static void Over(Colour& d, const Colour& s, float coverage) {
        const float sa = s.a * coverage;
        // This also keeps the division below from dividing by zero when the destination is fully
        // transparent.
        if (sa <= 0.0f) return;
        const float a = sa + d.a * (1.0f - sa);
        // Each colour counts by its alpha, so the white of an empty pixel leaves no tint: opaque
        // red at coverage 0.5 over transparent white gives pure red with alpha 0.5.
        auto mix = [&](float sc, float dc) { return (sc * sa + dc * d.a * (1.0f - sa)) / a; };
        d = {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), a};
    }

    int m_width = 0;
    int m_height = 0;
    std::vector<Colour> m_pixels;
    // Coverage 0..1 for each pixel; all zero whenever m_hasPending is false.
    std::vector<float> m_pending;
    bool m_hasPending = false;
    Area m_clip;
    Colour m_fill;
    Colour m_outline;
    bool m_hasOutline = false;
    // Negative means ordinary blending, otherwise the alpha level that Put moves towards.
    float m_glow = -1.0f;
};

// Counts the edges crossed by a ray from the point towards larger x; an odd count means inside. j
// is the corner before i, so the first edge tested is the one that closes the polygon.
bool PolygonContains(const std::vector<float>& xy, float x, float y) {
    bool inside = false;
    const size_t n = xy.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
        // The first test picks edges that span y, which also rules out yi == yj and so a division
        // by zero. For an edge from (4, 0) to (8, 8) and y 2 the crossing is at x 5: a point at
        // 4.5 flips, one at 6 does not.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// Clamping t to the segment measures points beyond an end from that end, which makes the round
// ends of a line. If both ends are equal, t stays 0 and the stroke becomes a disc.
float SegmentDistance(float x, float y, float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float length2 = dx * dx + dy * dy;
    float t = length2 > 0.0f ? ((x - x0) * dx + (y - y0) * dy) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}

// One description being drawn: the canvas, the table and the state the statements change.
class Drawing {
public:
    // Needs at least one word, which ForEachStatement ensures by skipping empty lines. Statements
    // that take words or a packed colour are handled first; the others share one parsing of their
    // arguments into m_numbers.
    bool Statement(const std::vector<std::string>& words, std::string& reason) {
        const std::string& statement = words[0];
        // A width of 0 means no image was accepted yet, since a valid side is at least 1.
        if (statement != "image" && m_canvas.Width() == 0)
            return (reason = statement + " before image", false);

        if (statement == "colour" || statement == "outline") {
            uint32_t argb = 0;
            if (words.size() != 2 || !imd::ParseUnsigned(words[1], argb))
                return (reason = statement + " needs a colour 0xAARRGGBB", false);
            if (statement == "colour") {
                m_fill = FromArgb(argb);
            } else {
                m_outline = FromArgb(argb);
                m_hasOutline = argb != 0;
            }
            m_canvas.SetStyle(m_fill, m_hasOutline ? &m_outline : nullptr);
            return true;
        }
        if (statement == "empty") {
            if (words.size() != 2 || words[1] != "black") return (reason = "empty needs black", false);
            // Only noted here and applied in Finish, so it holds for the whole picture, including
            // cells drawn earlier.
            m_emptyBlack = true;
            return true;
        }
        // Must come before the number parsing, which would refuse "off".
        if (statement == "glow" && words.size() == 2 && words[1] == "off") {
            m_canvas.SetGlow(-1.0f);
            return true;
        }

        m_numbers.clear();
        for (size_t i = 1; i < words.size(); ++i) {
            float value = 0.0f;
            // NaN has to be refused here: comparisons with it are false, so it would pass range
            // tests such as the radius check.
            if (!imd::ParseFloat(words[i], value) || !std::isfinite(value))
                return (reason = "not a number: " + words[i], false);
            m_numbers.push_back(value);
        }
        // Adds the cell's origin by the parity of the index, x at even and y at odd ones. It suits
        // only coordinates, not a radius or width. In a cell at 64, 32 a disc at 10, 5 is centred
        // on 74, 37.
        auto place = [&](size_t i) { return m_numbers[i] + (i % 2 == 0 ? m_originX : m_originY); };

        if (statement == "image") {
            if (m_canvas.Width() != 0) return (reason = "a second image", false);
            // Negative sizes are raised to 0 before the cast to unsigned, and IsTextureSide then
            // refuses the 0.
            if (m_numbers.size() != 2 || m_numbers[0] != std::floor(m_numbers[0]) ||
                m_numbers[1] != std::floor(m_numbers[1]) ||
                !symbols::IsTextureSide(static_cast<uint32_t>(std::max(0.0f, m_numbers[0]))) ||
                !symbols::IsTextureSide(static_cast<uint32_t>(std::max(0.0f, m_numbers[1]))))
                return (reason = "image needs a width and a height, powers of two up to 1024", false);
            m_canvas.Create(static_cast<int>(m_numbers[0]), static_cast<int>(m_numbers[1]));
            m_tuv.baseWidth = m_numbers[0];
            m_tuv.baseHeight = m_numbers[1];
        } else if (statement == "cell") {
            if (m_numbers.size() != 4 || m_numbers[0] < 0.0f || m_numbers[1] < 0.0f ||
                m_numbers[2] <= m_numbers[0] || m_numbers[3] <= m_numbers[1] ||
                m_numbers[2] > m_tuv.baseWidth || m_numbers[3] > m_tuv.baseHeight)
                return (reason = "cell needs left top right bottom inside the image", false);
            m_tuv.rects.push_back({m_numbers[0], m_numbers[1], m_numbers[2], m_numbers[3]});
            m_originX = m_numbers[0];
            m_originY = m_numbers[1];
            // The clip is whole pixels, rounded outwards, while the table keeps the fractions: a
            // cell from 10.5 to 20.5 clips to 10..21.
            m_canvas.SetClip(
                {static_cast<int>(std::floor(m_numbers[0])), static_cast<int>(std::floor(m_numbers[1])),
                 static_cast<int>(std::ceil(m_numbers[2])), static_cast<int>(std::ceil(m_numbers[3]))});
        } else if (statement == "polygon") {
            if (m_numbers.size() < 6 || m_numbers.size() % 2 != 0)
                return (reason = "polygon needs three corners or more", false);
            std::vector<float> xy(m_numbers.size());
            float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
            for (size_t i = 0; i < m_numbers.size(); i += 2) {
                xy[i] = place(i);
                xy[i + 1] = place(i + 1);
                minX = std::min(minX, xy[i]);
                maxX = std::max(maxX, xy[i]);
                minY = std::min(minY, xy[i + 1]);
                maxY = std::max(maxY, xy[i + 1]);
            }
            // Capturing xy by reference is enough because Add runs all its tests before it returns
            // and stores only coverage.
            m_canvas.Add([&xy](float x, float y) { return PolygonContains(xy, x, y); }, minX, minY, maxX,
                         maxY);
        } else if (statement == "disc" || statement == "ring") {
            const bool ring = statement == "ring";
            if (m_numbers.size() != (ring ? 4u : 3u) || m_numbers[2] <= 0.0f ||
                (ring && m_numbers[3] <= 0.0f))
                return (reason = statement + (ring ? " needs x y radius width" : " needs x y radius"), false);
            const float cx = place(0), cy = place(1), r = m_numbers[2];
            // A band wider than the radius leaves no hole. Radius 10 with width 3 covers distances
            // 7 to 10.
            const float inner = ring ? std::max(0.0f, r - m_numbers[3]) : 0.0f;
            m_canvas.Add(
                [=](float x, float y) {
                    const float d = std::hypot(x - cx, y - cy);
                    return d <= r && (!ring || d >= inner);
                },
                cx - r, cy - r, cx + r, cy + r);
        } else if (statement == "line") {
            if (m_numbers.size() != 5 || m_numbers[4] <= 0.0f)
                return (reason = "line needs x0 y0 x1 y1 width", false);
            const float x0 = place(0), y0 = place(1), x1 = place(2), y1 = place(3),
                        half = m_numbers[4] / 2.0f;
            m_canvas.Add([=](float x, float y) { return SegmentDistance(x, y, x0, y0, x1, y1) <= half; },
                         std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half,
                         std::max(y0, y1) + half);
        } else if (statement == "glow") {
            if (m_numbers.size() != 1 || m_numbers[0] < 0.0f || m_numbers[0] > 1.0f)
                return (reason = "glow needs a level 0..1 or off", false);
            m_canvas.SetGlow(m_numbers[0]);
        } else if (statement == "grain") {
            if (m_numbers.size() != 2 || m_numbers[0] < 0.0f || m_numbers[0] > 1.0f || m_numbers[1] < 0.0f)
                return (reason = "grain needs an amount 0..1 and a seed", false);
            m_canvas.Grain(m_numbers[0], static_cast<uint32_t>(m_numbers[1]));
        } else if (statement == "panels") {
            const std::vector<float>& n = m_numbers;
            if (n.size() != 10 || n[2] <= n[0] || n[3] <= n[1] || n[4] < 1.0f || n[5] < 1.0f ||
                n[4] > 1024.0f || n[5] > 1024.0f || n[6] < 0.0f || n[7] < 0.0f || n[7] > 1.0f ||
                n[8] < 0.0f || n[8] > 1.0f || n[9] < 0.0f)
                return (reason = "panels needs left top right bottom columns rows gap shade share seed",
                        false);
            // Fractions of the counts are dropped. An area 64 wide with 4 columns gives steps of
            // 16, and a gap of 2 leaves plates 14 wide.
            const int columns = static_cast<int>(n[4]), rows = static_cast<int>(n[5]);
            const float width = (n[2] - n[0]) / static_cast<float>(columns);
            const float height = (n[3] - n[1]) / static_cast<float>(rows);
            uint32_t seed = static_cast<uint32_t>(n[9]);
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < columns; ++column) {
                    const float shade = 1.0f + n[7] * (2.0f * Canvas::NextRandom(seed) - 1.0f);
                    // Both random numbers are drawn before a plate can be skipped, so changing the
                    // share does not alter the shades of the plates that remain. The second test
                    // is there because NextRandom can return exactly 1, which would drop a plate
                    // at share 1.
                    if (Canvas::NextRandom(seed) >= n[8] && n[8] < 1.0f) continue;
                    const float x0 = place(0) + width * static_cast<float>(column);
                    const float y0 = place(1) + height * static_cast<float>(row);
                    const float x1 = x0 + width - n[6], y1 = y0 + height - n[6];
                    // A gap as large as the step leaves nothing to draw.
                    if (x1 <= x0 || y1 <= y0) continue;
                    const Colour plate{m_fill.r * shade, m_fill.g * shade, m_fill.b * shade, m_fill.a};
                    // Flushes the plate before this one in its own shade, so each plate is blended
                    // and outlined separately.
                    m_canvas.SetStyle(plate, m_hasOutline ? &m_outline : nullptr);
                    m_canvas.Add([=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, x0,
                                 y0, x1, y1);
                }
            }
            // Puts down the last plate and restores the plain fill for the shapes that follow.
            m_canvas.SetStyle(m_fill, m_hasOutline ? &m_outline : nullptr);
        } else {
            return (reason = "unknown statement " + statement, false);
        }
        return true;
    }

    // Fails without an image or a cell, and writes to out only after both checks.
    bool Finish(symbols::SymbolImage& out, std::string& error) {
        if (m_canvas.Width() == 0) return (error = "no image", false);
        if (m_tuv.rects.empty()) return (error = "no cell", false);
        out = symbols::SymbolImage();
        out.width = static_cast<uint32_t>(m_canvas.Width());
        out.height = static_cast<uint32_t>(m_canvas.Height());
        m_canvas.ToRgba(out.rgba);
        // Tests the final alpha byte, so it has to follow ToRgba.
        if (m_emptyBlack)
            for (size_t i = 0; i < out.rgba.size(); i += 4)
                if (out.rgba[i + 3] == 0) out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = 0;
        out.tuv = m_tuv;
        return true;
    }

private:
    Canvas m_canvas;
    imd::TuvDescription m_tuv;
    float m_originX = 0.0f;
    float m_originY = 0.0f;
    Colour m_fill;
    Colour m_outline;
    bool m_hasOutline = false;
    bool m_emptyBlack = false;
    std::vector<float> m_numbers;
};

}  // namespace

// A refused statement ends the run before Finish, so out stays untouched on failure. Errors from
// Finish carry no line number.
bool DrawImageDescription(const std::string& text, symbols::SymbolImage& out, std::string& error) {
    Drawing drawing;
    const auto statement = [&drawing](const std::vector<std::string>& words, std::string& reason) {
        return drawing.Statement(words, reason);
    };
    return symbols::ForEachStatement(text, statement, error) && drawing.Finish(out, error);
}

}  // namespace imagetool
