/*
 * Reads aura parameter files and animates the textured quads they describe. Load fills a property
 * set through ReadAuraFile; Init copies that set into the node and derives one QuadState per
 * entry; Update2 then moves phases and angles, and BuildGeometry turns them into vertices.
 * Entries, states and groups of four vertices share one index, so the three arrays must keep
 * matching lengths. Update2 clears m_geometryValid after a change, which marks the built vertices
 * as stale.
 */
#include "fx/AuraFX.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "fx/EffectFile.h"

namespace {

constexpr float kTwoPi = 6.28318548f;
// More quads than any aura draws is a broken file.
constexpr int32_t kMaxQuads = 1024;

void ReadAura(AuraFXProperties& p, EffectFileReader& in) {
    p.textureName = in.Text("textureName");
    p.count = in.Int("count");
    p.tuvFileName = in.Text("tuvFileName");
    p.isAdditive = in.Bool("isAdditive");
    p.lifeTime = in.Float("lifeTime");
}

void ReadEntry(AuraFXProperties::Entry& e, EffectFileReader& in) {
    // A default-built entry supplies the fallback for each key, so the defaults are kept in one
    // place, the struct declaration.
    const AuraFXProperties::Entry d;
    e.tuvIndex = in.Int("tuvIndex", d.tuvIndex);
    e.isCameraOriented = in.Bool("isCameraOriented", d.isCameraOriented);
    e.sizePeriod = in.Float("sizePeriod", d.sizePeriod);
    e.animSizeType = in.Int("animSizeType", d.animSizeType);
    e.offsetSizeAnumation = in.Float("offsetSizeAnumation", d.offsetSizeAnumation);
    e.minSizeFactor = in.Float("minSizeFactor", d.minSizeFactor);
    e.maxSizeFactor = in.Float("maxSizeFactor", d.maxSizeFactor);
    e.offsetColorAnumation = in.Float("offsetColorAnumation", d.offsetColorAnumation);
    e.animColorType = in.Int("animColorType", d.animColorType);
    e.startColor = in.Color("startColor", d.startColor);
    e.endColor = in.Color("endColor", d.endColor);
    e.colorPeriod = in.Float("colorPeriod", d.colorPeriod);
    e.rotateSpeed = in.Angle("rotateSpeed", d.rotateSpeed);
    e.heightPeriod = in.Float("heightPeriod", d.heightPeriod);
    e.animHeightType = in.Int("animHeightType", d.animHeightType);
    e.offsetHeightAnumation = in.Float("offsetHeightAnumation", d.offsetHeightAnumation);
    e.minHeightFactor = in.Float("minHeightFactor", d.minHeightFactor);
    e.maxHeightFactor = in.Float("maxHeightFactor", d.maxHeightFactor);
}

// The whole aura file: the main keys, the rectangles of its ".tuv" file, then the quad sections.
void ReadAuraFile(AuraFXProperties& p, EffectFileReader& in) {
    // The main keys have to come first: the ".tuv" path and the quad count below depend on them,
    // and SetSection later moves the reader on to the quad sections.
    ReadAura(p, in);
    String tuvPath;
    tuvPath.Format("DATA\\TEXTURE\\%s", p.tuvFileName.Text());
    TuvRectArray rects;
    p.rects.clear();
    if (LoadTUV(tuvPath.Text(), rects) && rects.GetCount() > 0) {
        for (int32_t i = 0; i < rects.GetCount(); ++i) p.rects.push_back(rects[i]);
    } else {
        LogError("AuraFXProperties(%s) init: error load tuv file: %s\n", in.File().GetFileName().Text(),
                 tuvPath.Text());
        // This keeps rects from ending up empty, which Init relies on when it falls back to
        // rectangle 0.
        p.rects.push_back(TuvRect::Whole());
    }
    // Only the local copy is limited: a file asking for 2000 quads gets 1024 entries while p.count
    // stays 2000, so entries.size() is the number to go by. A negative count gives no entries, and
    // Init then refuses the set.
    int32_t count = p.count;
    if (count > kMaxQuads) {
        LogError("AuraFXProperties(%s) init: %i quads asked for, %i read\n", in.File().GetFileName().Text(),
                 count, kMaxQuads);
        count = kMaxQuads;
    }
    p.entries.assign(static_cast<size_t>(std::max(count, 0)), AuraFXProperties::Entry{});
    // Sections count from 1 and entries from 0, so "AURAFX_1" fills entries[0].
    for (int32_t n = 1; n <= count; ++n) {
        String section;
        section.Format("AURAFX_%i", n);
        in.SetSection(section.Text());
        ReadEntry(p.entries[static_cast<size_t>(n - 1)], in);
    }
}

// A phase in 0..1 from its time: a period of 0 or less holds the curve at its start.
float Phase(float time, float period) {
    // The negated test also catches a NaN period. Otherwise a time of 0.5 with a period of 2 gives
    // phase 0.25.
    if (!(period > 0.0f)) return 0.0f;
    const float phase = time / period;
    return phase > 1.0f ? WrapPhase(phase) : phase;
}

}  // namespace

int32_t AuraFXProperties::Load(AuraFXProperties& properties, const char* file) {
    return LoadEffectParameters<AuraFXProperties, EFFECT_AURA>(properties, file, "data/pfx/AuraFX/",
                                                               "AuraFXProperties", "AURAFX", &ReadAuraFile);
}

AuraFX::AuraFX() {
    SetKind(kKindAura);
}

AuraFX::~AuraFX() = default;

// Turns the phases of a state into its current size, colour and height without moving them, so
// Init and Update2 can share it. The factors are multiples of m_size, which must be set
// beforehand: a factor of 1.5 on an aura of size 20 gives 30.
void AuraFX::Animate(QuadState& state, const AuraFXProperties::Entry& entry) {
    state.currentSize = AnimateFloat(entry.animSizeType, entry.minSizeFactor * m_size,
                                     entry.maxSizeFactor * m_size, state.sizePhase);
    const ColorValue colour =
        AnimateColor(entry.animColorType, entry.startColor, entry.endColor, state.colourPhase);
    // Blending a colour with itself leaves it unchanged; the call serves to pack it into the
    // 32-bit form the vertices take.
    state.currentColour = ColorLerpARGB(colour, colour, 0.0f);
    state.currentHeight = AnimateFloat(entry.animHeightType, entry.minHeightFactor * m_size,
                                       entry.maxHeightFactor * m_size, state.heightPhase);
}

int32_t AuraFX::Init(AuraFX* aura, const AuraFXProperties& properties, float size) {
    if (!aura || properties.entries.empty()) return 0;
    AuraFX& a = *aura;
    a.m_params = properties;
    a.m_size = size;
    a.SetTexture(LoadTexture(properties.textureName.Text(), 1));
    a.m_blendMode = properties.isAdditive ? 3 : 6;
    const int32_t quads = static_cast<int32_t>(properties.entries.size());
    a.AllocateQuads(quads, 0);
    // A life of 0 or less never counts down, as Update2 tests for a positive value first.
    a.m_remainingLife = properties.lifeTime;

    float largest = 0.0f;
    for (const AuraFXProperties::Entry& e : properties.entries)
        for (float factor : {e.minSizeFactor, e.maxSizeFactor, e.minHeightFactor, e.maxHeightFactor})
            largest = std::max(largest, std::fabs(factor) * size);
    a.m_cullRadius = size * largest;

    a.m_states.assign(static_cast<size_t>(quads), QuadState{});
    for (int32_t i = 0; i < quads; ++i) {
        const AuraFXProperties::Entry& e = properties.entries[static_cast<size_t>(i)];
        QuadState& state = a.m_states[static_cast<size_t>(i)];
        state.sizePhase = Phase(e.offsetSizeAnumation, e.sizePeriod);
        state.colourPhase = Phase(e.offsetColorAnumation, e.colorPeriod);
        state.heightPhase = Phase(e.offsetHeightAnumation, e.heightPeriod);
        state.angle = ValueRange::Make(0.0f, kTwoPi, 0.0f, 1);
        // Working out the current values here means that geometry built before the first Update2
        // already has its size, colour and height.
        a.Animate(state, e);
        // With three rectangles, an index of 5 or -1 falls back to 0. The set must hold at least
        // one rectangle, as one filled by ReadAuraFile does.
        const int32_t rect =
            e.tuvIndex >= 0 && e.tuvIndex < static_cast<int32_t>(properties.rects.size()) ? e.tuvIndex : 0;
        const TuvRect& uv = properties.rects[static_cast<size_t>(rect)];
        // Texture coordinates lie in pairs per corner, so corner 3 reads elements 6 and 7.
        for (int32_t k = 0; k < 4; ++k) {
            a.m_vertices[static_cast<size_t>(i * 4 + k)].u = uv.uv[2 * k];
            a.m_vertices[static_cast<size_t>(i * 4 + k)].v = uv.uv[2 * k + 1];
        }
    }
    return 1;
}

void AuraFX::Update2(float timeStep) {
    if (m_states.empty() || timeStep == 0.0f) return;
    // With 0.1 seconds left, a step of 0.25 leaves -0.15 and tags the node. Later steps fail the
    // outer test, so the tag is set once here while the animation goes on.
    if (m_remainingLife > 0.0f) {
        m_remainingLife -= timeStep;
        if (m_remainingLife <= 0.0f) SetTag(1);
    }
    for (size_t i = 0; i < m_states.size(); ++i) {
        const AuraFXProperties::Entry& e = m_params.entries[i];
        QuadState& state = m_states[i];
        auto advance = [timeStep](float& phase, float period) {
            // Without a positive period the phase stays where Init put it, and the division below
            // is never reached.
            if (!(period > 0.0f)) return;
            phase += timeStep / period;
            if (phase > 1.0f) phase = WrapPhase(phase);
        };
        advance(state.sizePhase, e.sizePeriod);
        advance(state.colourPhase, e.colorPeriod);
        advance(state.heightPhase, e.heightPeriod);
        Animate(state, e);
        ValueRange::AddValue(state.angle, e.rotateSpeed * timeStep);
    }
    m_geometryValid = 0;
}

int32_t AuraFX::BuildGeometry(const Matrix4& matrix) {
    for (size_t i = 0; i < m_states.size(); ++i) {
        const QuadState& state = m_states[i];
        const float angle = state.angle.value;
        Vec3 corners[4];
        // A camera-oriented quad takes only the translation from the matrix, so its rotation and
        // scale, and the height curve, have no effect on it.
        if (m_params.entries[i].isCameraOriented) {
            BuildRotatedQuad({matrix.m[12], matrix.m[13], matrix.m[14]}, state.currentSize, state.currentSize,
                             angle, corners);
        } else {
            // The other quads lie flat in the local XZ plane, raised by h and turned about the Y
            // axis before the matrix is applied. At angle 0 and size 2 the corners are at x and z
            // of plus or minus 2, so the size is half an edge.
            const float a = std::cos(angle) * state.currentSize, c = std::sin(angle) * state.currentSize;
            const float h = state.currentHeight;
            const Vec3 local[4] = {
                {-a - c, h, a - c}, {a - c, h, a + c}, {c - a, h, -a - c}, {a + c, h, c - a}};
            for (int32_t k = 0; k < 4; ++k) corners[k] = Vec3TransformCoord(local[k], matrix);
        }
        for (int32_t k = 0; k < 4; ++k) {
            VertexXyzColorTex& v = m_vertices[i * 4 + static_cast<size_t>(k)];
            v.x = corners[k].x;
            v.y = corners[k].y;
            v.z = corners[k].z;
            v.color = state.currentColour;
        }
    }
    return 1;
}
