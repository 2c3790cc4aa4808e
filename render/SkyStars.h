#pragma once
// The star sky of the world scene: a sphere of stars around the viewer on LAYER_FONEPLANES (whose begin
// callback centres the world transform on the camera). Point stars are single coloured points drawn as one
// point list; sprite stars are small textured quads, each showing one symbol of the star texture at a
// direction on the sphere with its own size, colour and a random roll. The sphere is cut into 2n patches
// (star planes): n azimuth segments in an upper ring (polar 0..90 degrees) and a lower ring (90..180). A
// patch is drawn only when the camera may see it. Star colours come from a 256-colour palette,
// "DATA\TEXTURE\starspallete.raw". Stored in stars files (StarsFile.h). Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Vec3.h"
#include "render/LayerObject.h"
#include "render/StarsFile.h"

class RenderGeometry;
class TuvSet;

class StarPlane {
public:
    // Sprite stars a plane holds at most: its quads are drawn through 16-bit indices.
    static constexpr int32_t kMaxStars = 16384;

    StarPlane() = default;
    virtual ~StarPlane();  // releases the texture and the geometry
    StarPlane(const StarPlane&) = delete;
    StarPlane& operator=(const StarPlane&) = delete;

    // Takes a reference to the texture (releasing the previous one), stores the angles; no stars.
    void Init(float radius, TuvSet* texture, float polarCentre, float azimuthCentre, float azimuthWidth,
              float polarWidth);
    // 1 when the direction's angles lie within the patch, edges included.
    int32_t Contains(const Vec3& direction) const;
    // Appends the star (direction normalised); 0 when the symbol index is not one of the texture's symbols
    // (or the plane is full).
    int32_t AddStar(const Vec3& direction, int32_t symbol, float size, uint32_t color);
    // Drops the last star and shortens the drawn range by its quad, without a rebuild; 0 when empty.
    int32_t RemoveLastStar();
    // The coarse test against the camera's azimuth and elevation and the half fields of view (radians).
    int32_t IsVisible(float azimuth, float elevation, float halfFovX, float halfFovY) const;
    // Rebuilds the quads when dirty, then draws them.
    virtual void Render(float frameFraction);

    int32_t GetStarCount() const { return static_cast<int32_t>(m_stars.size()); }
    const SpriteStarRecord& GetStar(int32_t i) const { return m_stars[static_cast<size_t>(i)]; }
    float GetPolarCentre() const { return m_polarCentre; }
    float GetAzimuthCentre() const { return m_azimuthCentre; }
    float GetAzimuthStart() const { return m_azimuthStart; }
    float GetPolarStart() const { return m_polarStart; }
    float GetAzimuthWidth() const { return m_azimuthWidth; }
    float GetPolarWidth() const { return m_polarWidth; }
    int32_t GetVertexCount() const { return m_vertexCount; }
    int32_t IsGeometryDirty() const { return m_geometryDirty; }
    RenderGeometry* GetGeometry() const { return m_geometry.get(); }

private:
    void BuildGeometry();
    // A geometry of at least 4 vertices and 6 indices per star; 0 when none could be made.
    int32_t ReserveBuffers();

    TuvSet* m_texture = nullptr;  // one reference held
    std::vector<SpriteStarRecord> m_stars;
    float m_polarCentre = 0.0f;
    float m_azimuthCentre = 0.0f;
    float m_halfAzimuthWidth = 0.0f;
    float m_halfPolarWidth = 0.0f;
    float m_radius = 0.0f;
    float m_azimuthStart = 0.0f;
    float m_polarStart = 0.0f;
    float m_azimuthWidth = 0.0f;
    float m_polarWidth = 0.0f;
    std::unique_ptr<RenderGeometry> m_geometry;
    int32_t m_vertexCount = 0;
    int32_t m_geometryDirty = 0;
};

class SkyStars : public LayerObject {
public:
    static constexpr int32_t kPaletteSize = 768;

    // On LAYER_FONEPLANES without planes, texture or stars; reads the palette (a missing file is logged and
    // leaves it all zero).
    SkyStars();
    ~SkyStars() override;

    // Replaces the planes by 2n new ones around the radius and takes the star texture with its ".tuv" of the
    // same name; every point star goes. 1.
    int32_t InitPlanes(const char* textureName, float radius, int32_t segments);
    // Loads a stars file (a radius override above 0 replaces the file's radius); 1 or 0 (logged, except for a
    // file that is not a stars file). Stars read before a failure stay.
    int32_t LoadFromFile(const char* path, float radiusOverride);
    // Writes the sky as a stars file; 0 without texture or planes (no message) or when the file cannot be
    // written.
    int32_t SaveStarsToFile(const char* path);
    void AddPointStar(const Vec3& position, uint32_t color);
    // The index of the first plane containing the direction, which took the star unless it refused it; -1
    // when no plane contains it (the star is dropped).
    int32_t AddPlaneStar(const Vec3& direction, uint32_t color, float size, int32_t symbol);
    // Random stars within the radius, coloured from the palette (the effects' generator).
    void AddRandomPointStars(int32_t count);
    // Adds none when the star texture has no symbols.
    void AddRandomPlaneStars(int32_t count, float size);
    // -1: the last point star; else the last sprite star of that plane. 0 when there is none.
    int32_t RemoveLastStar(int32_t plane);
    void Render(float frameFraction) override;

    // The palette's colour i (alpha 255).
    uint32_t PaletteColor(int32_t index) const;
    int32_t GetPlaneCount() const { return static_cast<int32_t>(m_planes.size()); }
    StarPlane* GetPlane(int32_t i) const { return m_planes[static_cast<size_t>(i)].get(); }
    TuvSet* GetTexture() const { return m_texture; }
    float GetRadius() const { return m_radius; }
    int32_t GetPointCount() const { return static_cast<int32_t>(m_points.size()); }
    const PointStarRecord& GetPoint(int32_t i) const { return m_points[static_cast<size_t>(i)]; }
    // Point stars and the sprite stars of every plane.
    int32_t GetStarCount() const;
    int32_t ArePointsDirty() const { return m_pointsDirty; }
    RenderGeometry* GetPointBuffer() const { return m_pointBuffer.get(); }

private:
    int32_t CreatePointBuffer(int32_t count);
    // 0 (and no buffer) without point stars.
    int32_t FillPointBuffer();
    uint32_t RandomPaletteColor();

    std::vector<std::unique_ptr<StarPlane>> m_planes;
    TuvSet* m_texture = nullptr;  // one reference held
    uint8_t m_palette[kPaletteSize] = {};
    float m_radius = 0.0f;
    std::vector<PointStarRecord> m_points;
    std::unique_ptr<RenderGeometry> m_pointBuffer;
    int32_t m_pointsDirty = 0;
};
