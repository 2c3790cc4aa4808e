/*
 * Builds the body of a line as textured quads, one per dash, and animates it by shifting the
 * pattern and fading the colours. SetTextureShift keeps the shift within one period and counts the
 * whole periods passed, and WriteDashes uses both: the shift places the dashes, the count picks
 * their texture bands. BuildTexCoords has to fill the band table before the quads get texture
 * coordinates there. Changes of shift, bands or fade clear m_built, so the vertices are made
 * again. The animated line uses the same path with its whole length as a single dash.
 */
#include "render/LineObject.h"

#include <cmath>

#include "core/Log.h"
#include "render/ValueRange.h"

int32_t WrapToRange(float& value, float min, float max) {
    const float span = max - min;
    // Written as a negation so that a NaN span is refused along with an empty or reversed one; the
    // value then stays as it is.
    if (!(span > 0.0f)) return 0;
    const float fitted = ValueRange::Fit(ValueRange{min, max, 0.0f, 1}, value);
    // The difference is a whole number of spans except for float error, hence rounding and not
    // truncation. In the range 0..1 a value of 2.3 becomes 0.3 and returns 2, and -0.25 becomes
    // 0.75 and returns -1.
    const auto periods = static_cast<int32_t>(std::lround((value - fitted) / span));
    value = fitted;
    return periods;
}

void LineObject::SetTextureShift(float x) {
    m_wrapCount += WrapToRange(x, 0.0f, 1.0f);
    m_textureShift = x;
    m_built = 0;
}

// Cuts the texture into equal bands along v. With 4 segments, skip 1 and use 2 the bands are
// 0.25..0.5 and 0.5..0.75.
void LineObject::BuildTexCoords(int32_t segments, int32_t skip, int32_t use) {
    m_texEntries.clear();
    if (segments <= 0 || use <= 0) return;
    if (use > kMostTexEntries) {
        LogError("LineObject::BuildTexCoords: %i pieces of the texture used; the first %i are taken\n",
                 static_cast<int>(use), static_cast<int>(kMostTexEntries));
        use = kMostTexEntries;
    }
    const auto bands = static_cast<float>(segments);
    for (int32_t k = 0; k < use; ++k) {
        // Counted in 64 bits: the band numbers may lie past the 32-bit integers' end.
        const int64_t band = static_cast<int64_t>(skip) + k;
        m_texEntries.push_back(
            {0.0f, static_cast<float>(band) / bands, 1.0f, static_cast<float>(band + 1) / bands});
    }
    m_built = 0;
}

int32_t LineObject::WriteBody(const Vec3 corners[4]) {
    return WriteDashes(corners);
}

// Arrow vertices come first in the buffer, so the body starts behind them and the returned count
// leaves them out. Corners 0 and 1 are the ends of one rail and corner 2 starts the other; the
// second rail reuses the first one's direction and length.
int32_t LineObject::WriteDashes(const Vec3 corners[4]) {
    const int32_t first = 4 * ArrowCount();
    const Vec3& c0 = corners[0];
    const Vec3& c2 = corners[2];
    const float length = Vec3::Length(corners[1] - c0);
    // Without length there is no direction to divide out; the body is dropped and the arrow
    // vertices stay.
    if (length == 0.0f) {
        m_vertices.Resize(first);
        return 0;
    }
    const Vec3 d = Vec3::Divide(corners[1] - c0, length);
    const float dash = m_dashLength;
    const float period = dash + m_gapLength;

    struct Piece {
        float from, to;  // distances along the body
        float u0, u1;
    };
    std::vector<Piece> pieces;
    int32_t headPieces = 0;
    if (!(period > 0.0f)) {
        // No pattern to repeat: the body is one solid piece rather than a division by zero.
        pieces.push_back({0.0f, length, 0.0f, 1.0f});
    } else {
        // Dash 3, gap 1 and shift 0.5 give period 4 and phase 2. On a length of 11 the rest is 9,
        // so two full dashes at 2..5 and 6..9 and a remainder of 1 at 10..11, plus the end of an
        // earlier dash at 0..1.
        const float phase = m_textureShift * period;
        const float rest = length - phase;
        const float periods = rest / period;
        int32_t full = 0;
        // The range is tested before the cast, because converting a float that doesn't fit an int
        // is undefined. A phase beyond the body's end makes the value negative and leaves no full
        // dash.
        if (periods > -1.0f && periods < static_cast<float>(kMostDashes)) {
            full = static_cast<int32_t>(periods);
        } else if (periods >= static_cast<float>(kMostDashes)) {
            static bool said = false;
            if (!said)
                LogError(
                    "LineObject::WriteDashes: a body of %g in dashes of %g makes more than %i dashes; "
                    "the first %i are drawn\n",
                    static_cast<double>(length), static_cast<double>(period), static_cast<int>(kMostDashes),
                    static_cast<int>(kMostDashes));
            said = true;
            full = kMostDashes;
        }
        float remainder = rest - static_cast<float>(full) * period;
        if (remainder < 0.0f || std::fabs(remainder) < 0.001f) remainder = 0.0f;
        // The last dash fits whole and what is left over is gap. In the example above, a length of
        // 13.5 leaves 3.5, which becomes a third dash at 10..13.
        if (remainder > dash) {
            remainder = 0.0f;
            ++full;
        }
        // Within the first gap length of phase the body begins in a gap; beyond it, the tail of
        // the dash before the phase shows, cut to the body's length if that is shorter.
        if (m_gapLength < phase) {
            const float k = std::fmin(phase - m_gapLength, length);
            pieces.push_back({0.0f, k, 1.0f - k / period, 1.0f});
            headPieces = 1;
        }
        float at = phase;
        for (int32_t i = 0; i < full; ++i, at += period) pieces.push_back({at, at + dash, 0.0f, 1.0f});
        if (remainder != 0.0f) pieces.push_back({at, at + remainder, 0.0f, remainder / period});
    }

    m_vertices.Resize(first + 4 * static_cast<int32_t>(pieces.size()));
    const auto entries = static_cast<uint32_t>(m_texEntries.size());
    // The band of the head piece; a negative wrap count counts as its bit pattern.
    uint32_t entry = entries ? entries - 1 - static_cast<uint32_t>(m_wrapCount) % entries : 0;
    // Each period passed moves the starting band back by one, so a dash keeps its band when the
    // shift wraps. With 3 bands and a wrap count of 1 the head piece has band 1; without a head
    // piece the first dash takes band 2.
    if (!headPieces && entries) entry = (entry + 1) % entries;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const int32_t at = first + 4 * static_cast<int32_t>(i);
        WriteQuad(at, c0 + d * piece.from, c0 + d * piece.to, c2 + d * piece.from, c2 + d * piece.to);
        if (!entries) continue;
        const TexEntry& band = m_texEntries[entry];
        // Matches the vertex order of WriteQuad above: start and end on the first rail, then on
        // the second. So u runs along the body and v across it.
        const float u[4] = {piece.u0, piece.u1, piece.u0, piece.u1};
        const float v[4] = {band.v0, band.v0, band.v1, band.v1};
        for (int32_t k = 0; k < 4; ++k) {
            m_vertices[at + k].u = u[k];
            m_vertices[at + k].v = v[k];
        }
        entry = (entry + 1) % entries;
    }
    return 4 * static_cast<int32_t>(pieces.size());
}

// The length is measured at each build because the pattern must fit the current body. At length 8
// and shift 0.25 there are two quads, 0..2 with u 0.75..1 and 2..8 with u 0..0.75, which scroll
// the texture without a seam.
int32_t AnimatedLineObject::WriteBody(const Vec3 corners[4]) {
    m_dashLength = Vec3::Length(corners[1] - corners[0]);
    m_gapLength = 0.0f;
    return WriteDashes(corners);
}

void AnimatedLineObject::ApplyColor() {
    const int32_t arrowVertices = 4 * ArrowCount();
    for (int32_t i = 0; i < m_vertices.Count(); ++i) {
        if (i < arrowVertices) {
            m_vertices[i].color = m_arrowColor;
        } else {
            // Rail A start and rail B start (vertices 0 and 2 of a quad) carry colour 1.
            m_vertices[i].color = (i - arrowVertices) % 2 == 0 ? m_color1 : m_color2;
        }
    }
}

// A call during a fade takes the already dimmed colours as the new full ones. With zero or
// negative seconds, Update2 leaves the colours alone.
void AnimatedLineObject::StartFade(float seconds) {
    m_savedColors[0] = m_color1;
    m_savedColors[1] = m_color2;
    m_savedColors[2] = m_arrowColor;
    m_fadeDuration = seconds;
    m_fadeRemaining = seconds;
}

void AnimatedLineObject::Update2(float timeStep) {
    // The speed is in pattern periods per second: 0.5 over a step of 0.1 moves the pattern by 0.05
    // of a period.
    if (m_speed != 0.0f) SetTextureShift(m_textureShift + m_speed * timeStep);
    if (m_fadeDuration > 0.0f) {
        m_fadeRemaining -= timeStep;
        // Clamped because a negative factor could not be converted to the unsigned alpha below.
        if (m_fadeRemaining < 0.0f) {
            m_fadeRemaining = 0.0f;
            if (m_deleteWhenFaded) SetTag(1);
        }
        const float f = m_fadeRemaining / m_fadeDuration;
        uint32_t* colors[3] = {&m_color1, &m_color2, &m_arrowColor};
        for (int32_t i = 0; i < 3; ++i) {
            const uint32_t saved = m_savedColors[i];
            // Scaled from the saved colour, not the current one, so truncation doesn't add up over
            // the updates: alpha 255 at half time gives 127.
            const auto alpha = static_cast<uint32_t>(static_cast<float>(saved >> 24) * f);
            *colors[i] = (saved & 0x00FFFFFF) | (alpha << 24);
        }
        m_built = 0;
    }
}
