/*
 * Turns a line between two points into camera-facing quads in view space and draws them through
 * the engine's dynamic buffer. Setters only mark the geometry stale; Render asks NeedsRebuild and
 * has Rebuild do the work just before drawing. Rebuild trims the ends, works out the widths and
 * fills one shared vertex array, arrow quads first and the body after them, through virtual steps
 * that derived classes replace.
 */
#include "render/LineStrip.h"

#include "core/MainINI.h"
#include "core/Matrix4.h"
#include "core/Root.h"
#include "render/Camera.h"
#include "render/DynamicVertexBuffer.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/SceneNode.h"
#include "render/SceneRoot.h"
#include "render/TextureManager.h"

void LineSegment::SetColor(uint32_t color) {
    m_color = color;
    m_built = 0;
}

void LineSegment::SetStart(const Vec3& start) {
    m_start = start;
    m_built = 0;
}

void LineSegment::SetEnd(const Vec3& end) {
    m_end = end;
    m_built = 0;
}

float LineSegment::Length() const {
    return Vec3::Length(m_end - m_start);
}

LineStrip::LineStrip() : LayerObject(LAYER_PARTICLES) {
    SetVisibleMark(1);
}

LineStrip::~LineStrip() {
    SetTexture(nullptr);
}

void LineStrip::SetTexture(TextureResource* texture) {
    if (m_texture && m_texture != texture) m_texture->Release();
    m_texture = texture;
    m_built = 0;
}

void LineStrip::SetWidth(float width) {
    m_width = width;
    m_built = 0;
}

// View-space positions are wrong as soon as the camera moves, so even a built line is rebuilt
// then. The public fields (arrows, offsets, texture rectangle) do not clear m_built; a change to
// them shows at the next rebuild.
int32_t LineStrip::NeedsRebuild() {
    if (!m_built) return 1;
    SceneRoot* root = SceneRoot::Current();
    Camera* camera = root ? root->GetCameraInUse() : nullptr;
    return camera && !camera->IsUnchangedForWholeUpdate() ? 1 : 0;
}

void LineStrip::WriteQuad(int32_t first, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    const Vec3* corners[4] = {&a, &b, &c, &d};
    for (int32_t i = 0; i < 4; ++i) {
        VertexXyzColorTex& v = m_vertices[first + i];
        v.x = corners[i]->x;
        v.y = corners[i]->y;
        v.z = corners[i]->z;
    }
}

int32_t LineStrip::WriteBody(const Vec3 corners[4]) {
    const int32_t first = 4 * ArrowCount();
    m_vertices.Resize(first + 4);
    WriteQuad(first, corners[0], corners[1], corners[2], corners[3]);
    return 4;
}

// Each quad names the tip twice and so collapses into a triangle from the tip to the two rail
// corners at that end: 1 and 3 at the end, 0 and 2 at the start.
int32_t LineStrip::WriteArrows(const Vec3 arrowCorners[4], const Vec3& start, const Vec3& end) {
    int32_t written = 0;
    if (m_arrowEnd) {
        WriteQuad(written, end, arrowCorners[1], end, arrowCorners[3]);
        written += 4;
    }
    if (m_arrowStart) {
        WriteQuad(written, start, arrowCorners[0], start, arrowCorners[2]);
        written += 4;
    }
    return written;
}

void LineStrip::ApplyColor() {
    for (int32_t i = 0; i < m_vertices.Count(); ++i) m_vertices[i].color = m_color;
}

int32_t LineStrip::Rebuild(float frameFraction) {
    SceneRoot* root = SceneRoot::Current();
    Camera* camera = root ? root->GetCameraInUse() : nullptr;
    const Matrix4 view = camera ? camera->GetViewMatrix() : Matrix4{};
    Vec3 s = Vec3TransformCoord(GetStart(frameFraction), view);
    Vec3 e = Vec3TransformCoord(GetEnd(frameFraction), view);

    // The nearer end sets the extra width, and a line reaching behind the camera gets none: depths
    // 50 and 80 with a factor of 0.01 add 0.5 to each half width.
    const float depth = s.z < e.z ? s.z : e.z;
    const float depthTerm = depth > 0.0f ? depth * m_distanceWidthFactor : 0.0f;

    Vec3 d = e - s;
    const float length = Vec3::Length(d);
    float kept = 0.0f;
    if (length > 0.0f) {
        d = Vec3::Divide(d, length);
        kept = length - (m_startOffset + m_endOffset);
        if (kept > 0.0f) {
            if (m_startOffset != 0.0f) s += d * m_startOffset;
            if (m_endOffset != 0.0f) e -= d * m_endOffset;
        }
    }
    // Offsets that use up the length leave nothing to draw: length 10 with offsets 4 and 6 keeps
    // 0. The negated comparisons catch NaN too. m_built is left alone, so a stale line is tried
    // again at the next Render.
    if (!(length > 0.0f) || !(kept > 0.0f)) {
        m_vertices.Resize(0);
        return 0;
    }

    const float arrowHalf = m_arrowSize * m_width + depthTerm;
    const float bodyHalf = depthTerm + m_width;
    Vec3 body[4];
    Vec3 arrows[4];
    if (!m_arrowStart && !m_arrowEnd) {
        BuildCameraFacingStripSegment(s, e, 2.0f * bodyHalf, body);
    } else {
        // An arrow is as long as half its base is wide, and the body stops at that base: with
        // arrowHalf 3, a line from 0 to 20 with only an end arrow has its body from 0 to 17.
        BuildCameraFacingStripSegment(s + d * arrowHalf, e - d * arrowHalf, 2.0f * arrowHalf, arrows);
        const Vec3 bodyStart = m_arrowStart ? s + d * arrowHalf : s;
        const Vec3 bodyEnd = m_arrowEnd ? e - d * arrowHalf : e;
        BuildCameraFacingStripSegment(bodyStart, bodyEnd, 2.0f * bodyHalf, body);
    }

    // Must come before WriteArrows, because it sizes the storage for arrows and body together.
    WriteBody(body);
    const int32_t arrowVertices = WriteArrows(arrows, s, e);
    if (m_texture) {
        const float uMin = m_texRect[0], vMin = m_texRect[1], uMax = m_texRect[2], vMax = m_texRect[3];
        const float middle = vMax - (vMax - vMin) / 2.0f;
        const TexCoord arrowUv[4] = {{uMax, middle}, {uMin, vMin}, {uMax, middle}, {uMin, vMax}};
        for (int32_t i = 0; i < arrowVertices; ++i) {
            m_vertices[i].u = arrowUv[i % 4].u;
            m_vertices[i].v = arrowUv[i % 4].v;
        }
    }
    ApplyColor();
    m_built = 1;
    return 1;
}

void LineStrip::Render(float frameFraction) {
    if (!GetVisibleMark() || DebugKeys::Toggle[8]) return;
    if (NeedsRebuild() && !Rebuild(frameFraction)) return;
    const int32_t count = m_vertices.Count();
    Engine3D* engine = Root::GetEngine3D();
    if (!engine || count == 0) return;
    engine->SetTexture(m_texture ? m_texture->GetDeviceTexture() : nullptr, 0);
    engine->SetBlendMode(m_blendMode);
    DynamicVertexBuffer* buffer = engine->GetBufferA();
    if (buffer) buffer->Draw(m_vertices.Data(), count, engine->GetQuadIndexBuffer(), count / 4 * 6);
}

int32_t MapLineObject::WriteBody(const Vec3 corners[4]) {
    // The base call has to make the room before the coordinates are written; u runs along the
    // line, v from rail A to rail B.
    const int32_t first = 4 * ArrowCount();
    LineStrip::WriteBody(corners);
    const TexCoord uv[4] = {{m_bodyRect[0], m_bodyRect[1]},
                            {m_bodyRect[2], m_bodyRect[1]},
                            {m_bodyRect[0], m_bodyRect[3]},
                            {m_bodyRect[2], m_bodyRect[3]}};
    for (int32_t i = 0; i < 4; ++i) {
        m_vertices[first + i].u = uv[i].u;
        m_vertices[first + i].v = uv[i].v;
    }
    return 4;
}
