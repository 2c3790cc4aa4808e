/*
 * Keeps and draws a sky of two kinds of stars: textured quads, sorted by direction into planes
 * that divide the sphere, and plain coloured points held in one list. InitPlanes has to run before
 * quad stars are added, since it makes the planes and also empties the point list; loading a file
 * calls it first and then adds the stars through the same methods as other callers. Adding stars
 * only changes the lists and sets dirty flags, and the vertex buffers are filled at the next draw.
 * Rendering tests each plane against the camera's direction and field of view, then draws the
 * points without such a test.
 */
#include "render/SkyStars.h"

#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Matrix4.h"
#include "core/Quaternion.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/String.h"
#include "core/VFS.h"
#include "core/VFSStream.h"
#include "render/Camera.h"
#include "render/DirectionAngles.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/RenderDevice.h"
#include "render/RenderGeometry.h"
#include "render/RenderKernel.h"
#include "render/SceneRoot.h"
#include "render/TextureManager.h"
#include "render/TuvSet.h"
#include "render/VertexBuffer.h"

namespace {

constexpr float kSkyStarsPi = 3.14159265f;
constexpr float kSkyStarsTwoPi = 6.2831855f;
constexpr float kSkyStarsHalfPi = 1.5707964f;
constexpr float kNearCap = 0.61086524f;      // 35 degrees
constexpr float kFarCapExtra = 0.87266463f;  // 50 degrees
constexpr float kEdgeTolerance = 1e-5f;

struct StarVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
// Written directly into the locked vertex buffer, so it has to match kVertexXyzColorTex: 12 bytes
// of position, 4 of colour and 8 of texture coordinates.
static_assert(sizeof(StarVertex) == 24);

RenderDevice* SkyStarsDevice() {
    Engine3D* engine = Root::GetEngine3D();
    return engine ? engine->GetRenderDevice() : nullptr;
}

// The caller owns the result; null while there is no engine or kernel.
RenderGeometry* MakeGeometry() {
    Engine3D* engine = Root::GetEngine3D();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    return kernel ? kernel->MakeGeometry(0, 1) : nullptr;
}

// One random value as the sky code uses it: -1 .. just above 1.
float Signed(int value) {
    // 0 gives -1, 16383 gives 0 and 32767 gives about 1.00006.
    return static_cast<float>(value) / 16383.0f - 1.0f;
}

}  // namespace

StarPlane::~StarPlane() {
    if (m_texture) m_texture->Release();
}

void StarPlane::Init(float radius, TuvSet* texture, float polarCentre, float azimuthCentre,
                     float azimuthWidth, float polarWidth) {
    // The new reference is taken before the old one is released, so a plane set up again with the
    // texture it already holds does not lose it.
    if (texture) texture->AddRef();
    if (m_texture) m_texture->Release();
    m_texture = texture;
    m_radius = radius;
    m_polarCentre = polarCentre;
    m_azimuthCentre = azimuthCentre;
    m_azimuthWidth = azimuthWidth;
    m_polarWidth = polarWidth;
    m_halfAzimuthWidth = azimuthWidth * 0.5f;
    m_halfPolarWidth = polarWidth * 0.5f;
    // Only the start and the width are needed for the containment test: a centre of 45 degrees and
    // a width of 90 gives a start of 0 and covers 0 to 90.
    m_azimuthStart = azimuthCentre - m_halfAzimuthWidth;
    m_polarStart = polarCentre - m_halfPolarWidth;
    m_stars.clear();
    m_vertexCount = 0;
}

int32_t StarPlane::Contains(const Vec3& direction) const {
    const Vec3 d = Vec3::Normalized(direction);
    float polar, azimuth;
    // The polar angle comes back first and the azimuth second, the reverse of the order in the
    // function's name. The differences below are not wrapped, so the azimuth has to be in the same
    // 0 to 2 pi range that the planes span.
    DirectionToAzimuthElevation(d, polar, azimuth);
    // Edges included, with room for the rounding of the angles: a direction on a border (straight down, say)
    // belongs to the first plane that touches it.
    const float da = azimuth - m_azimuthStart;
    const float dp = polar - m_polarStart;
    return da >= -kEdgeTolerance && da <= m_azimuthWidth + kEdgeTolerance && dp >= -kEdgeTolerance &&
           dp <= m_polarWidth + kEdgeTolerance;
}

int32_t StarPlane::AddStar(const Vec3& direction, int32_t symbol, float size, uint32_t color) {
    const int32_t symbols = m_texture ? m_texture->GetRectCount() : 0;
    // A negative index is drawn with the whole texture.
    if (symbol >= symbols || GetStarCount() >= kMaxStars) return 0;
    // A direction that is already unit length (as read from a stars file) is kept bit for bit, so that a sky
    // saved and loaded again writes the same file.
    const float length = Vec3::Length(direction);
    const Vec3 unit = std::fabs(length - 1.0f) <= 1e-6f ? direction : Vec3::Normalized(direction);
    m_stars.push_back({unit, color, size, symbol});
    m_geometryDirty = 1;
    return 1;
}

// The geometry is not marked dirty: Render draws two triangles per remaining star, and the removed
// star's quad, being the last, simply falls outside that range. A rebuild would also give the
// other stars new rolls.
int32_t StarPlane::RemoveLastStar() {
    if (m_stars.empty()) return 0;
    m_stars.pop_back();
    m_vertexCount -= 4;
    // Stars added since the last build are not in m_vertexCount yet; removing one that was never
    // built would take the count from 0 to -4.
    if (m_vertexCount < 0) m_vertexCount = 0;
    return 1;
}

// Decides by the polar angle first and by azimuth only in between. For an upper plane centred at
// 45 degrees, a view angle below 80 always counts as visible; with a half field of 30 degrees one
// above 45 + 30 + 50 = 125 never does. The lower planes use the same limits mirrored.
int32_t StarPlane::IsVisible(float azimuth, float elevation, float halfFovX, float halfFovY) const {
    const float da = std::fabs(m_azimuthCentre - azimuth);
    const float dp = elevation - m_polarCentre;
    const float g = halfFovY + kFarCapExtra;
    if (m_polarCentre < kSkyStarsHalfPi) {
        if (dp < kNearCap) return 1;
        if (dp > g) return 0;
    } else {
        if (dp > -kNearCap) return 1;
        if (dp < -g) return 0;
    }
    const float reach = m_halfAzimuthWidth + halfFovX;
    // The second test covers the seam at 0 and 360 degrees. A plane centred at 15 with a half
    // width of 15, seen at azimuth 350 with a half field of 30, has da = 335 and reach = 45; 360 -
    // 45 = 315 is less than 335, so it is visible.
    return reach > da || kSkyStarsTwoPi - reach < da;
}

void StarPlane::Render(float frameFraction) {
    if (m_geometryDirty) {
        BuildGeometry();
        m_geometryDirty = 0;
    }
    RenderDevice* device = SkyStarsDevice();
    if (!m_geometry || !device) return;
    // The count follows the star list, not the buffer, which may be larger than needed.
    m_geometry->SetDrawRange(kPrimitiveTriangleList, 2 * GetStarCount(), 0, 0);
    device->Render(m_geometry.get());
}

// Buffers that are large enough are kept, so they grow but do not shrink with the star count. Ten
// stars need 40 vertices and 60 indices. A result of 1 does not promise usable buffers, which is
// why BuildGeometry checks both pointers and both locks.
int32_t StarPlane::ReserveBuffers() {
    const int32_t stars = GetStarCount();
    if (m_geometry && m_geometry->GetVertexBuffer() &&
        m_geometry->GetVertexBuffer()->GetCount() >= 4 * stars && m_geometry->GetIndexBuffer() &&
        m_geometry->GetIndexBuffer()->GetCount() >= 6 * stars)
        return 1;
    m_geometry.reset(MakeGeometry());
    if (!m_geometry) return 0;
    m_geometry->CreateForFormat(kVertexXyzColorTex, kPrimitiveTriangleList, 4 * stars, 6 * stars);
    return 1;
}

void StarPlane::BuildGeometry() {
    const int32_t stars = GetStarCount();
    if (stars == 0 || !ReserveBuffers()) {
        m_vertexCount = 0;
        return;
    }
    m_vertexCount = 4 * stars;
    VertexBuffer* vertices = m_geometry->GetVertexBuffer();
    IndexBuffer* indices = m_geometry->GetIndexBuffer();
    if (!vertices || !indices || !vertices->Lock(kLockWrite, 0, 4 * stars)) return;
    // The vertex buffer is already locked here and has to be unlocked before leaving.
    if (!indices->Lock(kLockWrite, 0, 6 * stars)) {
        vertices->Unlock();
        return;
    }
    auto* v = static_cast<StarVertex*>(vertices->GetLockedData());
    auto* index = static_cast<uint16_t*>(indices->GetLockedData());
    const int32_t symbols = m_texture ? m_texture->GetRectCount() : 0;
    for (int32_t i = 0; i < stars; ++i) {
        const SpriteStarRecord& star = m_stars[static_cast<size_t>(i)];
        const float s = star.size;
        const Vec3 d = Vec3::Normalized(star.direction);
        const Quaternion toDirection = Quaternion::FromDirection(d);
        // A new roll at every rebuild: the stars turn to new random angles.
        const float roll = static_cast<float>(Random::NextEffect()) / 32767.0f * kSkyStarsTwoPi;
        const Quaternion turn = Quaternion::FromAxisAngle(Vec3::AxisZ, roll);
        const TuvRect rect =
            star.symbol >= 0 && star.symbol < symbols ? m_texture->GetRects()[star.symbol] : TuvRect::Whole();
        // The quad is built around the Z axis at the sky's radius, and size is half its side: size
        // 2 gives a quad 4 units wide.
        const Vec3 corners[4] = {{-s, s, m_radius}, {s, s, m_radius}, {-s, -s, m_radius}, {s, -s, m_radius}};
        for (int32_t c = 0; c < 4; ++c) {
            Vec3 p = corners[c];
            // The roll comes first, while the quad is still centred on Z, so it spins about its
            // own middle. After the turn towards the star's direction, the same roll would swing
            // the quad around the sky's Z axis instead.
            Quaternion::RotateVector(turn, p);
            Quaternion::RotateVector(toDirection, p);
            // Corner c takes the c-th coordinate pair of the rectangle, so the corner order above
            // and the order in TuvRect have to agree.
            v[4 * i + c] = {p.x, p.y, p.z, star.color, rect.uv[2 * c], rect.uv[2 * c + 1]};
        }
        // Indices are 16 bits wide, so a plane can address 65536 vertices, or 16384 stars;
        // kMaxStars must not exceed that. Star 5 uses vertices 20 to 23 and the indices 20, 21,
        // 22, 22, 21, 23.
        const auto base = static_cast<uint16_t>(4 * i);
        const uint16_t quad[6] = {base,
                                  static_cast<uint16_t>(base + 1),
                                  static_cast<uint16_t>(base + 2),
                                  static_cast<uint16_t>(base + 2),
                                  static_cast<uint16_t>(base + 1),
                                  static_cast<uint16_t>(base + 3)};
        std::memcpy(index + 6 * i, quad, sizeof quad);
    }
    vertices->Unlock();
    indices->Unlock();
}

// A missing palette file is logged but does not stop the sky from being used, since the stars can
// be given colours directly.
SkyStars::SkyStars() : LayerObject(LAYER_FONEPLANES) {
    ByteBuffer bytes;
    if (!VFS::ReadWholeFile(bytes, "DATA\\TEXTURE\\starspallete.raw")) {
        LogError("SkyStars: not found pallete file: starspallete.raw in TEXTURE dir.\n");
        return;
    }
    // A short file fills what it holds; the rest of the palette stays black.
    if (bytes.size < kPaletteSize)
        LogError("SkyStars: pallete file starspallete.raw holds %d of its %d bytes\n", bytes.size,
                 kPaletteSize);
    if (bytes.size > 0)
        std::memcpy(m_palette, bytes.data.get(),
                    static_cast<size_t>(bytes.size < kPaletteSize ? bytes.size : kPaletteSize));
}

SkyStars::~SkyStars() {
    m_planes.clear();
    // The planes hold references of their own, so this gives back only the sky's.
    if (m_texture) m_texture->Release();
}

uint32_t SkyStars::PaletteColor(int32_t index) const {
    // The mask keeps the lookup inside the table: 256 wraps to 0 and -1 to 255. Entry 255 ends at
    // byte 767, so the palette needs 768 bytes.
    const uint8_t* entry = m_palette + 3 * (index & 0xff);
    // The first byte of an entry becomes the lowest byte of the colour and alpha is full: hex
    // bytes 10, 20, 30 give 0xff302010.
    return 0xff000000u | static_cast<uint32_t>(entry[2]) << 16 | static_cast<uint32_t>(entry[1]) << 8 |
           entry[0];
}

int32_t SkyStars::GetStarCount() const {
    int32_t count = GetPointCount();
    for (const auto& plane : m_planes) count += plane->GetStarCount();
    return count;
}

// Starts a new, empty sky and returns 1 even if the texture is not found. With fewer than one
// segment no planes are made, so quad stars find no place and only points can be added.
int32_t SkyStars::InitPlanes(const char* textureName, float radius, int32_t segments) {
    m_points.clear();
    m_pointsDirty = 1;

    String extension, folder, name;
    String::SplitPath(String(textureName), &extension, &folder, &name);
    const String coordinates = String::Concat(name, String(".tuv"));
    TuvSet* texture = nullptr;
    if (TextureManager* textures = Root::GetTextureManager())
        texture = textures->GetSymbollTextureWithCoords(textureName, coordinates.Text(), -1);
    if (m_texture) m_texture->Release();
    m_texture = texture;  // the getter's reference is the sky's
    m_radius = radius;

    m_planes.clear();
    if (segments < 1) return 1;
    if (segments > kMaxStarSegments) {
        LogError("SkyStars::InitPlanes: %i segments per ring, more than a sky holds: cut to %i\n", segments,
                 kMaxStarSegments);
        segments = kMaxStarSegments;
    }
    // Planes come in pairs, an upper one at even indices and a lower one at odd indices, sharing
    // an azimuth. With 4 segments e is 90 degrees: planes 0 and 1 are centred at azimuth 45,
    // planes 6 and 7 at 315. SaveStarsToFile relies on the pairing when it halves the plane count.
    const float e = kSkyStarsTwoPi / static_cast<float>(segments);
    for (int32_t i = 0; i < 2 * segments; ++i) {
        auto plane = std::make_unique<StarPlane>();
        plane->Init(radius, m_texture, i % 2 == 0 ? kSkyStarsPi / 4 : 3 * kSkyStarsPi / 4,
                    e / 2 + e * static_cast<float>(i / 2), e, kSkyStarsHalfPi);
        m_planes.push_back(std::move(plane));
    }
    return 1;
}

int32_t SkyStars::LoadFromFile(const char* path, float radiusOverride) {
    VFSStream* file = OpenVFSFile(path);
    if (!file) {
        LogError("SkyStars::LoadFromFile: error open file %s\n", path);
        return 0;
    }
    StarsFileData data;
    // The stream is deleted straight after reading, as everything needed is in data. On a bad
    // magic or header the method returns before InitPlanes, so the present sky is left as it was.
    const StarsFileResult result = ReadStarsFile(*file, data);
    delete file;
    if (result == kStarsFileBadMagic) return 0;
    if (result == kStarsFileBadHeader) {
        LogError("SkyStars::LoadFromFile: error loading file %s\n", path);
        return 0;
    }
    // A positive override replaces the stored radius; zero or less keeps the file's. Point
    // positions are added as stored, without scaling.
    InitPlanes(data.textureName.Text(), radiusOverride > 0.0f ? radiusOverride : data.radius, data.segments);
    for (const SpriteStarRecord& star : data.sprites)
        AddPlaneStar(star.direction, star.color, star.size, star.symbol);
    for (const PointStarRecord& star : data.points) AddPointStar(star.position, star.color);
    // Any other failed result still leaves the stars that were read in the sky, but reports 0.
    return result == kStarsFileOk;
}

int32_t SkyStars::SaveStarsToFile(const char* path) {
    // Tested before the file is created, so a sky without a texture or planes does not touch the
    // path.
    if (!m_texture || m_planes.empty()) return 0;
    VFSStream* file = CreateVFSFile(path);
    if (!file) {
        LogError("SkyStars::SaveStarsToFile: error create file %s\n", path);
        return 0;
    }
    StarsFileData data;
    data.textureName = m_texture->GetName();
    data.radius = m_radius;
    data.segments = GetPlaneCount() / 2;
    // Quad stars are written plane by plane, not in the order they were added; loading sorts them
    // again by direction.
    for (const auto& plane : m_planes)
        for (int32_t i = 0; i < plane->GetStarCount(); ++i) data.sprites.push_back(plane->GetStar(i));
    data.points = m_points;
    int32_t ok = WriteStarsFile(*file, data);
    if (!ok) file->Discard();
    // The &= lets Close run even after a failed write, and success needs both. Discard has to come
    // before it.
    ok &= file->Close();
    delete file;
    return ok;
}

void SkyStars::AddPointStar(const Vec3& position, uint32_t color) {
    m_points.push_back({position, color});
    m_pointsDirty = 1;
}

// Planes are tried in index order and the first that contains the direction takes the star, so a
// direction on a shared border is added once. The plane's index is returned, or -1 when none
// contains it.
int32_t SkyStars::AddPlaneStar(const Vec3& direction, uint32_t color, float size, int32_t symbol) {
    for (int32_t i = 0; i < GetPlaneCount(); ++i) {
        if (!m_planes[static_cast<size_t>(i)]->Contains(direction)) continue;
        m_planes[static_cast<size_t>(i)]->AddStar(direction, symbol, size, color);
        return i;
    }
    return -1;
}

uint32_t SkyStars::RandomPaletteColor() {
    return PaletteColor(Random::NextEffect() % 256);
}

void SkyStars::AddRandomPointStars(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const float c1 = Signed(Random::NextEffect());
        const float c2 = Signed(Random::NextEffect());
        const float c3 = Signed(Random::NextEffect());
        // The first draw becomes z and the last x; reordering them changes the sky that a given
        // random sequence produces. The points fill a cube of half side m_radius, not a sphere.
        const Vec3 position = Vec3{c3, c2, c1} * m_radius;
        AddPointStar(position, RandomPaletteColor());
    }
}

void SkyStars::AddRandomPlaneStars(int32_t count, float size) {
    const int32_t symbols = m_texture ? m_texture->GetRectCount() : 0;
    if (symbols <= 0) return;
    for (int32_t i = 0; i < count; ++i) {
        const float c1 = Signed(Random::NextEffect());
        const float c2 = Signed(Random::NextEffect());
        const float c3 = Signed(Random::NextEffect());
        // Used only as a direction, as the plane normalizes it. Since it is drawn from a cube,
        // stars are denser towards the cube's corners.
        const Vec3 position = Vec3{c3, c2, c1} * m_radius;
        const uint32_t color = RandomPaletteColor();
        Random::NextEffect();  // drawn and not used, as the sky always did
        const int32_t symbol = Random::NextEffect() % symbols;
        AddPlaneStar(position, color, size, symbol);
    }
}

// A plane of -1 means the point list. Other values are plane indices as returned by AddPlaneStar.
int32_t SkyStars::RemoveLastStar(int32_t plane) {
    if (plane == -1) {
        if (m_points.empty()) return 0;
        m_points.pop_back();
        m_pointsDirty = 1;
        return 1;
    }
    if (plane < 0 || plane >= GetPlaneCount()) return 0;
    return m_planes[static_cast<size_t>(plane)]->RemoveLastStar();
}

int32_t SkyStars::CreatePointBuffer(int32_t count) {
    m_pointBuffer.reset(MakeGeometry());
    if (!m_pointBuffer) return 0;
    return m_pointBuffer->CreateForFormat(kVertexXyzColor, kPrimitivePointList, count, 0);
}

// The buffer must hold exactly as many vertices as there are points, because Render sets no draw
// range for it. Any change in the count therefore makes a new buffer, while an empty list drops it
// and Render then skips the points.
int32_t SkyStars::FillPointBuffer() {
    const int32_t count = GetPointCount();
    if (count == 0) {
        m_pointBuffer.reset();
        return 0;
    }
    VertexBuffer* vertices = m_pointBuffer ? m_pointBuffer->GetVertexBuffer() : nullptr;
    if (!vertices || vertices->GetCount() != count) {
        if (!CreatePointBuffer(count)) return 0;
        vertices = m_pointBuffer->GetVertexBuffer();
    }
    if (!vertices || !vertices->Lock(kLockWrite, 0, count)) return 0;
    auto* out = static_cast<uint8_t*>(vertices->GetLockedData());
    for (const PointStarRecord& star : m_points) {
        // Packs 16 bytes per point, three floats and a colour, to match kVertexXyzColor whatever
        // the layout of the record.
        std::memcpy(out, &star.position.x, 4);
        std::memcpy(out + 4, &star.position.y, 4);
        std::memcpy(out + 8, &star.position.z, 4);
        std::memcpy(out + 12, &star.color, 4);
        out += 16;
    }
    vertices->Unlock();
    return 1;
}

void SkyStars::Render(float frameFraction) {
    Engine3D* engine = Root::GetEngine3D();
    RenderDevice* device = SkyStarsDevice();
    if (!engine || !device) return;
    ++engine->m_stateChanges;
    device->SetLighting(0);
    engine->SetBlendMode(3);
    if (!Engine3D::TexturingSwitchedOff())
        engine->SetTexture(m_texture ? m_texture->GetDeviceTexture() : nullptr, 0);
    // The quads are drawn from both sides; the culling is put back before the points are drawn.
    device->SetCullMode(kCullNone);

    SceneRoot* root = SceneRoot::Current();
    // Without a camera the planes are left out, but the points below are still drawn.
    if (Camera* camera = root ? root->GetCameraInUse() : nullptr) {
        const Matrix4& matrix = camera->GetInterpolatedWorldMatrix(frameFraction);
        const Vec3 forward = Vec3::Normalized({matrix.m[8], matrix.m[9], matrix.m[10]});
        float elevation, azimuth;
        DirectionToAzimuthElevation(forward, elevation, azimuth);
        for (const auto& plane : m_planes)
            if (plane->GetStarCount() > 0 &&
                plane->IsVisible(azimuth, elevation, engine->GetHalfFovX(), engine->GetHalfFovY()))
                plane->Render(frameFraction);
    }
    device->SetCullMode(kCullCounterClockwise);

    if (m_pointsDirty) {
        FillPointBuffer();
        m_pointsDirty = 0;
    }
    if (m_pointBuffer && m_pointBuffer->GetVertexCount() > 0) {
        // Point vertices carry no texture coordinates, so the star texture set above is taken off
        // first.
        if (!Engine3D::TexturingSwitchedOff()) engine->SetTexture(nullptr, 0);
        device->Render(m_pointBuffer.get());
    }
}
