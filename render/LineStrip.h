#pragma once
// Wide lines between two world points, drawn as camera-facing quads in LAYER_PARTICLES with optional arrow
// heads at the ends, a texture, a blend mode and a width that can grow with the distance from the camera.
// The geometry is built in view space and rebuilt only when the line changed or the camera moves; the
// particle layer draws with identity world and view transforms.
//
// LineStrip is the base of the line objects (LineObject), the map lines (MapLineObject) and the helper lines:
// they supply the end points and the quad writers through the virtual operations. Main thread only.
#include <cstdint>

#include "core/Vec3.h"
#include "render/LayerObject.h"
#include "render/VertexArray.h"

class TextureResource;

// The segment every line is: colour, start, end, and whether the geometry is current.
class LineSegment {
public:
    LineSegment() = default;
    virtual ~LineSegment() = default;
    LineSegment(const LineSegment&) = delete;
    LineSegment& operator=(const LineSegment&) = delete;

    // Each setter stores its value and marks the geometry stale.
    virtual void SetColor(uint32_t color);
    virtual void SetStart(const Vec3& start);
    virtual void SetEnd(const Vec3& end);

    uint32_t GetColor() const { return m_color; }
    const Vec3& GetStartPoint() const { return m_start; }
    const Vec3& GetEndPoint() const { return m_end; }
    int32_t IsBuilt() const { return m_built; }
    // The distance between start and end.
    float Length() const;

protected:
    uint32_t m_color = 0xFFFFFFFF;
    Vec3 m_start;
    Vec3 m_end{1.0f, 1.0f, 1.0f};
    int32_t m_built = 0;
};

class LineStrip : public LineSegment, public LayerObject {
public:
    // Layer 23 (LAYER_PARTICLES), in view; vertex storage grows by 40 and shrinks by 80.
    LineStrip();
    // Releases the texture reference.
    ~LineStrip() override;

    virtual void SetWidth(float width);
    // 1 when the geometry is stale or the camera in use moves.
    virtual int32_t NeedsRebuild();
    // The end points at the frame fraction (world space).
    virtual Vec3 GetStart(float frameFraction) { return m_start; }
    virtual Vec3 GetEnd(float frameFraction) { return m_end; }
    // Writes the body from its corners (rail A c0..c1, rail B c2..c3) after the arrow vertices, sizing the
    // storage; the number of body vertices written.
    virtual int32_t WriteBody(const Vec3 corners[4]);
    // Writes the arrow quads at the front of the storage (the end arrow's first); the vertices written.
    // arrowCorners are the corners of the arrow-base segment, in the strip segment's order.
    virtual int32_t WriteArrows(const Vec3 arrowCorners[4], const Vec3& start, const Vec3& end);
    // Every vertex takes the line colour.
    virtual void ApplyColor();

    // Draws the line (rebuilt first when needed) through Engine3D's dynamic buffer as quads.
    void Render(float frameFraction) override;
    // Builds the geometry at the frame fraction; 0 (storage emptied) when there is nothing to draw.
    int32_t Rebuild(float frameFraction);

    // Keeps the texture with the reference the caller got from the texture manager (null: none) and
    // releases the old one.
    void SetTexture(TextureResource* texture);
    TextureResource* GetTexture() const { return m_texture; }

    float GetWidth() const { return m_width; }
    const VertexArray& GetVertices() const { return m_vertices; }
    int32_t ArrowCount() const { return (m_arrowStart ? 1 : 0) + (m_arrowEnd ? 1 : 0); }

    int32_t m_arrowStart = 0;
    int32_t m_arrowEnd = 0;
    float m_arrowSize = 3.0f;  // times the width
    int32_t m_blendMode = 0;
    float m_startOffset = 0.0f;
    float m_endOffset = 0.0f;
    float m_distanceWidthFactor = 0.0f;
    // u-min, v-min, u-max, v-max: the part of the texture the arrows use.
    float m_texRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};

protected:
    // Writes one quad (4 vertices) at index first: positions only.
    void WriteQuad(int32_t first, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);

    float m_width = 1.0f;
    VertexArray m_vertices{40, 80};
    TextureResource* m_texture = nullptr;
};

// A line of the map: the line strip with its body texture rectangle.
class MapLineObject : public LineStrip {
public:
    int32_t WriteBody(const Vec3 corners[4]) override;

    // u-min, v-min, u-max, v-max of the body.
    float m_bodyRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};
