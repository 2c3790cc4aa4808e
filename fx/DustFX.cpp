/*
 * Keeps clouds of camera-facing particles and stores them in binary files. ParticleCloud holds the
 * particle records with four vertices for each, and fills, colours and resizes them; DustFX adds
 * depth fading, glow, rotation, saving and loading. Particle i owns vertices i*4 to i*4+3, so both
 * arrays must be resized together, which SetParticleCount does. Each DustFX enters itself in a
 * shared list for as long as it exists, and IsInsideAnyCloud searches that list. WriteBody and
 * ReadBody must agree on field order.
 */
#include "fx/DustFX.h"

#include <algorithm>
#include <cmath>

#include "core/FileName.h"
#include "core/FileStream.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Random.h"
#include "core/Stream.h"
#include "core/VFS.h"
#include "render/Camera.h"
#include "render/DynamicVertexBuffer.h"
#include "render/SceneRoot.h"
#include "render/TextureManager.h"

namespace {

constexpr float kDustFXTwoPi = 6.28318548f;
const char kTag[] = "DustFX";
const char kFolder[] = "DATA\\PFX\\DustFX\\";
// Bytes of one particle in the file: its record, then its colour and rectangle.
constexpr int64_t kParticleBytes = 24 + 20;

// The list is created on first use, so a cloud constructed during static initialisation finds it
// ready. It holds plain pointers and owns none of the clouds.
std::vector<DustFX*>& Clouds() {
    static std::vector<DustFX*> clouds;
    return clouds;
}

// Treats the point as a row vector, with the translation in elements 12 to 14, and does no
// perspective division.
Vec3 Transformed(const Vec3& p, const Matrix4& m) {
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
            p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

// The quad of a particle at its camera-space centre; colours and texture coordinates stay.
void PlaceQuad(VertexXyzColorTex* quad, const Vec3& centre, float width, float height, float angle) {
    Vec3 corners[4];
    BuildRotatedQuad(centre, width, height, angle, corners);
    for (int32_t k = 0; k < 4; ++k) {
        quad[k].x = corners[k].x;
        quad[k].y = corners[k].y;
        quad[k].z = corners[k].z;
    }
}

// A null name yields the bare folder, which lets the callers build the path for their error
// message before they check the name.
String CloudPath(const char* name) {
    String path;
    path.Format("%s%s", kFolder, name ? name : "");
    return path;
}

}  // namespace

ParticleCloud::ParticleCloud() = default;

ParticleCloud::~ParticleCloud() = default;

// Resizing discards what was there: particles return to their defaults, and vertices to white with
// the whole texture. Callers that want to keep particles must copy them first, as AddParticles
// does. A negative count is taken as 0.
void ParticleCloud::SetParticleCount(int32_t count, int32_t ownBuffer) {
    if (count < 0) count = 0;
    m_particles.assign(static_cast<size_t>(count), CloudParticle{});
    AllocateQuads(count, ownBuffer);
    // The corner order is top left, top right, bottom left, bottom right in texture space.
    // SetParticle and the saved rectangles follow the same order.
    static const TexCoord kWhole[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    for (size_t i = 0; i < m_vertices.size(); ++i) {
        m_vertices[i].color = 0xFFFFFFFF;
        m_vertices[i].u = kWhole[i % 4].u;
        m_vertices[i].v = kWhole[i % 4].v;
    }
}

// The reach of the farthest particle, measured from the cloud's origin and with its width added;
// an empty cloud gets 0.
void ParticleCloud::ComputeRadius() {
    float radius = 0.0f;
    for (const CloudParticle& p : m_particles) radius = std::max(radius, Vec3::Length(p.position) + p.width);
    m_cullRadius = radius;
}

// Grows or shrinks the cloud and keeps the particles at the front. With 10 particles, adding 5
// returns 10, the index of the first new one; adding -4 keeps 6 and returns 6. A result of 0 can
// mean a refused call as well as a cloud that was empty before.
int32_t ParticleCloud::AddParticles(ParticleCloud* cloud, int32_t n) {
    if (!cloud) return 0;
    const int32_t count = cloud->GetParticleCount();
    if (static_cast<int64_t>(count) + n < 0) return 0;
    const int32_t total = count + n;
    // Both arrays are copied out because SetParticleCount resets them.
    std::vector<CloudParticle> particles = cloud->m_particles;
    std::vector<VertexXyzColorTex> vertices = cloud->m_vertices;
    cloud->SetParticleCount(total, cloud->HasOwnBuffer());
    const size_t kept = static_cast<size_t>(std::min(count, total));
    std::copy_n(particles.begin(), kept, cloud->m_particles.begin());
    std::copy_n(vertices.begin(), kept * 4, cloud->m_vertices.begin());
    cloud->ComputeRadius();
    return n >= 0 ? count : total;
}

std::vector<Vec3> ParticleCloud::ScatterInBox(const Vec3& extent, int32_t count) {
    const Vec3 half = extent * 0.5f;
    const float radius = Vec3::Length(half);
    std::vector<Vec3> positions(static_cast<size_t>(count > 0 ? count : 0));
    for (size_t i = 0; i < positions.size(); ++i) {
        // The scaling maps a draw of 0 to -1 and one of 32766 to 1. Three separate statements fix
        // the order of the draws, so the same random sequence gives the same positions.
        const float r1 = static_cast<float>(Random::NextEffect()) / 16383.0f - 1.0f;
        const float r2 = static_cast<float>(Random::NextEffect()) / 16383.0f - 1.0f;
        const float r3 = static_cast<float>(Random::NextEffect()) / 16383.0f - 1.0f;
        Vec3 p{r3 * half.x, r2 * half.y, r1 * half.z};
        // Two particles in three are pulled inwards, which makes the middle denser. The factor is
        // the particle's distance over the half diagonal: at distance 5 of 10 it is 0.5, which
        // leaves the particle at 2.5. The radius test avoids dividing by 0 for an empty box.
        if (i % 3 != 0 && radius > 0.0f) p *= Vec3::Length(p) / radius;
        positions[i] = p;
    }
    return positions;
}

int32_t ParticleCloud::FillBox(const Vec3& extent, int32_t count) {
    SetParticleCount(count, HasOwnBuffer());
    m_halfExtents = extent * 0.5f;
    // Half the box diagonal covers the particle centres; the particle sizes are not part of it.
    m_cullRadius = Vec3::Length(m_halfExtents);
    const std::vector<Vec3> positions = ScatterInBox(extent, GetParticleCount());
    for (int32_t i = 0; i < GetParticleCount(); ++i)
        m_particles[static_cast<size_t>(i)].position = positions[i];
    return count > 0;
}

// One draw sets both width and height, so the particles come out square. With base 2 and spread 3,
// a draw of 32767 gives 5.
void ParticleCloud::SetSizes(float base, float spread) {
    for (CloudParticle& p : m_particles)
        p.width = p.height = base + static_cast<float>(Random::NextEffect()) / 32767.0f * spread;
    m_geometryValid = 0;
}

void ParticleCloud::SetAngles(float base, float spread) {
    // The spread works to both sides of the base, unlike in SetSizes: a draw of 0 gives base -
    // spread.
    for (CloudParticle& p : m_particles)
        p.angle = base + spread * (static_cast<float>(Random::NextEffect()) / 16383.0f - 1.0f);
    m_geometryValid = 0;
}

// The rectangle is left, top, right, bottom in texture coordinates and is expanded to the four
// corners. An index outside the cloud is ignored.
void ParticleCloud::SetParticle(int32_t index, const float rect[4]) {
    if (index < 0 || index >= GetParticleCount()) return;
    const float u[4] = {rect[0], rect[2], rect[0], rect[2]};
    const float v[4] = {rect[1], rect[1], rect[3], rect[3]};
    for (int32_t k = 0; k < 4; ++k) {
        m_vertices[static_cast<size_t>(index * 4 + k)].u = u[k];
        m_vertices[static_cast<size_t>(index * 4 + k)].v = v[k];
    }
    m_geometryValid = 0;
}

void ParticleCloud::SetParticleColour(int32_t index, uint32_t argb) {
    if (index < 0 || index >= GetParticleCount()) return;
    for (int32_t k = 0; k < 4; ++k) m_vertices[static_cast<size_t>(index * 4 + k)].color = argb;
    m_geometryValid = 0;
}

uint32_t ParticleCloud::GetParticleColour(int32_t index) const {
    // SetParticleColour gives the four corners one colour, so the first stands for them all. An
    // index outside the cloud gives 0, which is also a valid colour.
    return index >= 0 && index < GetParticleCount() ? m_vertices[static_cast<size_t>(index * 4)].color : 0;
}

// A negative near depth switches the fade off. The alpha then has to be put back to full, because
// BuildGeometry has been overwriting it with faded values and no longer touches it once the fade
// is off.
void ParticleCloud::SetDistanceFactors(float nearDepth, float farDepth, float fadeLength) {
    if (nearDepth < 0.0f) {
        m_fadeNear = -1.0f;
        for (VertexXyzColorTex& v : m_vertices) v.color |= 0xFF000000u;
        m_geometryValid = 0;
        return;
    }
    m_fadeNear = nearDepth;
    m_fadeFar = farDepth;
    m_fadeLength = fadeLength;
}

int32_t ParticleCloud::ContainsWorldPoint(const Vec3& point) {
    // The point is moved into the cloud's own frame, so the box test also holds for a turned
    // cloud. Points exactly on a face count as inside.
    Vec3 local = point;
    Transform::InverseApply(local, UpdateWorldTransform());
    return std::fabs(local.x) <= m_halfExtents.x && std::fabs(local.y) <= m_halfExtents.y &&
           std::fabs(local.z) <= m_halfExtents.z;
}

int32_t ParticleCloud::BuildGeometry(const Matrix4& matrix) {
    for (size_t i = 0; i < m_particles.size(); ++i) {
        const CloudParticle& p = m_particles[i];
        PlaceQuad(&m_vertices[i * 4], Transformed(p.position, matrix), p.width, p.height, p.angle);
    }
    UploadVertices();
    return 1;
}

DustFX::DustFX() {
    SetKind(kKindDust);
    m_blendMode = 6;
    // Paired with the removal in the destructor; without that, the list would hold a dangling
    // pointer.
    Clouds().push_back(this);
}

DustFX::~DustFX() {
    auto& clouds = Clouds();
    clouds.erase(std::remove(clouds.begin(), clouds.end(), this), clouds.end());
}

// This is the live list itself: creating or deleting a cloud while looping over it invalidates the
// iterators.
const std::vector<DustFX*>& DustFX::GetAll() {
    return Clouds();
}

int32_t DustFX::IsInsideAnyCloud(const Vec3& point) {
    for (DustFX* cloud : Clouds())
        if (cloud->ContainsWorldPoint(point)) return 1;
    return 0;
}

int32_t DustFX::BuildGeometry(const Matrix4& matrix) {
    for (size_t i = 0; i < m_particles.size(); ++i) {
        const CloudParticle& p = m_particles[i];
        const Vec3 c = Transformed(p.position, matrix);
        float width = p.width, height = p.height;
        VertexXyzColorTex* quad = &m_vertices[i * 4];
        // A particle more than its width behind the camera plane collapses to a quad of no size.
        // It keeps its place in the vertex array, so the indices of the others do not shift.
        if (!(c.z > -p.width)) {
            width = height = 0.0f;
        } else {
            if (m_fadeNear >= 0.0f) {
                float alpha;
                // Alpha rises up to the near depth, stays full until the far depth and falls to 0
                // over the fade length. With near 10, far 100 and length 50, depths of 5 and 125
                // both give 127.
                if (c.z < m_fadeNear)
                    alpha = c.z / m_fadeNear * 255.0f;
                else if (c.z < m_fadeFar)
                    alpha = 255.0f;
                else if (c.z > m_fadeFar + m_fadeLength)
                    alpha = 0.0f;
                else
                    alpha = (1.0f - (c.z - m_fadeFar) / m_fadeLength) * 255.0f;
                const auto byte = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 255.0f));
                // Only the top byte is replaced, so the particle's own colour survives repeated
                // builds while its alpha does not.
                for (int32_t k = 0; k < 4; ++k) quad[k].color = (quad[k].color & 0x00FFFFFFu) | byte << 24;
            }
            // Every m_glowStep-th particle grows with depth, which offsets its shrinking in the
            // distance: a factor of 0.01 at depth 200 adds 2 to width and height. The first test
            // also guards the modulo against a step of 0.
            if (m_glowStep > 0 && static_cast<int32_t>(i) % m_glowStep == 0) {
                width += c.z * m_glowFactor;
                height += c.z * m_glowFactor;
            }
        }
        PlaceQuad(quad, c, width, height, p.angle);
    }
    UploadVertices();
    return 1;
}

int32_t DustFX::Render() {
    if (DebugKeys::Hold[kHoldHideDust]) return 0;
    // The request is raised before the base class draws.
    if (m_hardwareFog) DynamicVertexBuffer::RaiseFogRequest(1.0f);
    return FxNode::Render();
}

void DustFX::Update2(float timeStep) {
    // A cloud that was not drawn last frame is not turned, which saves rebuilding it. The test for
    // a positive step also keeps the loop below from standing still.
    if (!m_drawnLastFrame || m_quadCount <= 0 || m_rotateStep <= 0) return;
    // The step alters the speed slightly: a step of 3 turns 1.3 times as fast, and a step of 4 is
    // back at 1.0.
    const float turn = timeStep * m_rotateSpeed * (1.0f + 0.1f * static_cast<float>(m_rotateStep % 4));
    int32_t visited = 0;
    for (size_t i = 0; i < m_particles.size(); i += static_cast<size_t>(m_rotateStep), ++visited) {
        float& angle = m_particles[i].angle;
        // Neighbouring turned particles spin in opposite directions. The sign follows the visit
        // count, as with an even step the index would be even each time.
        angle += visited % 2 == 0 ? turn : -turn;
        // One correction is enough as long as a single step turns less than a full circle.
        if (angle > kDustFXTwoPi) angle -= kDustFXTwoPi;
        if (angle < -kDustFXTwoPi) angle += kDustFXTwoPi;
    }
    m_geometryValid = 0;
}

int32_t DustFX::WriteBody(OutputStream& out) {
    // Results are gathered with &=, so later fields are still written after a failure, but the
    // failure is kept and returned. The tag comes first because ReadBody checks it before anything
    // else.
    int ok = String(kTag).WriteToStream(out);
    ok &= WriteInt32(out, m_rotateStep);
    ok &= WriteFloat(out, m_rotateSpeed);
    ok &= WriteFloat(out, m_fadeNear);
    ok &= WriteFloat(out, m_fadeFar);
    ok &= WriteFloat(out, m_fadeLength);
    ok &= WriteInt32(out, m_glowStep);
    ok &= WriteFloat(out, m_glowFactor);
    ok &= WriteInt32(out, m_hardwareFog);
    TextureResource* texture = GetTexture();
    ok &= (texture ? texture->m_name : String()).WriteToStream(out);
    // -1 marks a cloud that does not use the scaled-position mode; ReadBody reads a negative value
    // the same way.
    ok &= WriteFloat(out, GetInheritMode() == Transform::InheritScaledPosition ? GetInheritFactor() : -1.0f);
    ok &= WriteInt32(out, GetParticleCount());
    for (const CloudParticle& p : m_particles) {
        for (float value : {p.position.x, p.position.y, p.position.z, p.width, p.height, p.angle})
            ok &= WriteFloat(out, value);
    }
    for (size_t i = 0; i < m_particles.size(); ++i) {
        // Corners 0 and 3 are opposite each other, so they are enough to describe the rectangle
        // SetParticle expands again.
        const VertexXyzColorTex* quad = &m_vertices[i * 4];
        ok &= WriteInt32(out, static_cast<int32_t>(quad[0].color));
        for (float value : {quad[0].u, quad[0].v, quad[3].u, quad[3].v}) ok &= WriteFloat(out, value);
    }
    return ok;
}

int32_t DustFX::ReadBody(InputStream& in, int64_t bytesLeft) {
    // bytesLeft counts from this position, so the size check below can subtract what has been read
    // since.
    const int32_t start = in.GetPosition();
    String tag;
    if (!tag.ReadFromStream(in) || tag.Differs(kTag)) {
        LogError("Bad dustFx id in stream");
        return 0;
    }
    // The && chain stops at the first failed read. Fields read before it keep their new values, so
    // a failed load leaves the cloud partly changed.
    int ok = ReadInt32(in, m_rotateStep) && ReadFloat(in, m_rotateSpeed) && ReadFloat(in, m_fadeNear) &&
             ReadFloat(in, m_fadeFar) && ReadFloat(in, m_fadeLength) && ReadInt32(in, m_glowStep) &&
             ReadFloat(in, m_glowFactor) && ReadInt32(in, m_hardwareFog);
    String textureName;
    ok = ok && textureName.ReadFromStream(in);
    if (ok) SetTexture(LoadTexture(textureName.Text()));
    float positionFactor = -1.0f;
    ok = ok && ReadFloat(in, positionFactor);
    if (ok) {
        SceneRoot* root = SceneRoot::Current();
        Camera* camera = root ? root->GetActiveCamera() : nullptr;
        // With a factor of 0 or more and an active camera, the cloud follows the camera. Without a
        // camera even such a cloud goes to the world node, and without a scene root it stays
        // unattached.
        if (positionFactor >= 0.0f && camera) {
            AttachTo(camera, Transform::InheritScaledPosition);
            SetInheritFactor(positionFactor);
        } else if (root && root->GetWorldNode()) {
            AttachTo(root->GetWorldNode(), Transform::InheritFull);
        }
    }
    // A particle takes 44 bytes, six floats and then a colour with four floats, so 100 particles
    // need 4400. The product is formed in 64 bits and cannot wrap.
    int32_t count = 0;
    ok = ok && ReadInt32(in, count);
    // A count the rest of the stream cannot hold is refused before anything is allocated.
    if (ok && (count < 0 || count * kParticleBytes > bytesLeft - (in.GetPosition() - start))) ok = 0;
    if (!ok) return 0;
    SetParticleCount(count, 0);
    for (CloudParticle& p : m_particles)
        ok = ok && ReadFloat(in, p.position.x) && ReadFloat(in, p.position.y) &&
             ReadFloat(in, p.position.z) && ReadFloat(in, p.width) && ReadFloat(in, p.height) &&
             ReadFloat(in, p.angle);
    for (int32_t i = 0; ok && i < count; ++i) {
        int32_t colour = 0;
        float rect[4];
        ok = ReadInt32(in, colour) && ReadFloat(in, rect[0]) && ReadFloat(in, rect[1]) &&
             ReadFloat(in, rect[2]) && ReadFloat(in, rect[3]);
        if (!ok) break;
        SetParticleColour(i, static_cast<uint32_t>(colour));
        SetParticle(i, rect);
    }
    // The file holds no radius, so it is worked out from the particles just read.
    ComputeRadius();
    return ok;
}

int32_t DustFX::SaveToFile(const char* name) {
    const String path = CloudPath(name);
    FileOutputStream out;
    const int32_t plain = name && IsPlainFileName(name);
    // A new mod may not have the folder yet.
    if (plain) VFS::MakeDir(kFolder);
    if (!plain || !out.Open(path.Text())) {
        LogError("DustFX::SaveToFile: cant create file %s\n", path.Text());
        return 0;
    }
    const int32_t ok = WriteBody(out);
    // A partial file is discarded before the stream is closed.
    if (!ok) out.Discard();
    if (!out.Close() || !ok) {
        LogError("DustFX::SaveToFile: error while save to file %s\n", path.Text());
        return 0;
    }
    // The name changes only after a complete save, since SaveState stores it as the reference to
    // the particle data.
    m_name = name;
    return 1;
}

int32_t DustFX::InitFromFile(const char* name) {
    // Cleared first, so a failed load leaves the cloud without a name.
    m_name = "";
    const String path = CloudPath(name);
    FileInputStream in;
    if (!name || !IsPlainFileName(name) || !in.Open(path.Text())) {
        LogError("DustFX::InitFromFile: cant open file %s\n", path.Text());
        return 0;
    }
    if (!ReadBody(in, in.GetSize() - in.GetPosition())) {
        LogError("DustFX::InitFromFile: error while load file %s\n", path.Text());
        return 0;
    }
    m_name = name;
    return 1;
}

// Stores only the file name and the local transform. The particles are not included, so changes
// made since the last SaveToFile are missing after LoadState.
int DustFX::SaveState(OutputStream& stream) {
    const Transform& local = GetLocal();
    int ok = m_name.WriteToStream(stream);
    for (float value :
         {local.position.x, local.position.y, local.position.z, local.rotation.x, local.rotation.y,
          local.rotation.z, local.rotation.w, local.scale.x, local.scale.y, local.scale.z})
        ok &= WriteFloat(stream, value);
    ok &= WriteInt32(stream, local.hasScale);
    return ok;
}

int DustFX::LoadState(InputStream& stream) {
    String name;
    Transform local;
    if (!name.ReadFromStream(stream)) return 0;
    // The order must match the list in SaveState: position, rotation, then scale.
    float* values[10] = {&local.position.x, &local.position.y, &local.position.z, &local.rotation.x,
                         &local.rotation.y, &local.rotation.z, &local.rotation.w, &local.scale.x,
                         &local.scale.y,    &local.scale.z};
    for (float* value : values)
        if (!ReadFloat(stream, *value)) return 0;
    if (!ReadInt32(stream, local.hasScale)) return 0;
    // Nothing is applied until the whole record has been read, so a short stream leaves the
    // transform as it was.
    SetPosition(local.position);
    SetRotation(local.rotation);
    if (local.hasScale) SetScale(local.scale);
    return InitFromFile(name.Text());
}

DustFX* CreateDustCloud(const char* name) {
    auto* cloud = new DustFX();
    if (!cloud->InitFromFile(name)) {
        // Deleting the cloud also takes it out of the shared list, which it joined on
        // construction.
        delete cloud;
        return nullptr;
    }
    return cloud;
}
