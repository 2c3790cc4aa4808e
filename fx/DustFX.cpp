#include "fx/DustFX.h"

#include <cstring>

#include "core/FileName.h"
#include "core/FileStream.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/VFS.h"
#include "render/Camera.h"
#include "render/SceneRoot.h"
#include "render/TextureManager.h"

namespace {

const char kTag[] = "DustFX";
const char kFolder[] = "DATA\\PFX\\DustFX\\";
// Bytes of one particle in the file: its record, then its colour and rectangle.
constexpr int32_t kParticleBytes = 24 + 20;

int WriteFloat(OutputStream& out, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    return WriteInt32(out, bits);
}

int ReadFloat(InputStream& in, float& value) {
    int32_t bits;
    if (!ReadInt32(in, bits)) return 0;
    std::memcpy(&value, &bits, 4);
    return 1;
}

int WriteText(OutputStream& out, const String& text) {
    return text.WriteToStream(out);
}

}  // namespace

void ParticleCloud::SetDistanceFactors(float nearDepth, float farDepth, float fadeLength) {
    if (nearDepth < 0.0f) {
        m_fadeNear = -1.0f;
        for (CloudParticle& particle : m_particles)
            for (uint32_t& color : particle.colors) color |= 0xff000000u;
        return;
    }
    m_fadeNear = nearDepth;
    m_fadeFar = farDepth;
    m_fadeLength = fadeLength;
}

void ParticleCloud::RandomizeSizes(float base, float spread) {
    for (CloudParticle& particle : m_particles)
        particle.angle = base + spread * (static_cast<float>(Random::Next()) / 16383.0f - 1.0f);
    m_rebuild = 1;
}

int32_t ParticleCloud::AddParticles(ParticleCloud* cloud, int32_t n) {
    const int32_t count = cloud->GetParticleCount();
    if (count + n < 0) return 0;
    cloud->m_particles.resize(static_cast<size_t>(count + n));
    return n >= 0 ? count : count + n;
}

void ParticleCloud::SetParticle(int32_t index, const float rect[4]) {
    if (index < 0 || index >= GetParticleCount()) return;
    std::memcpy(m_particles[static_cast<size_t>(index)].rect, rect, sizeof(float) * 4);
    m_rebuild = 1;
}

DustFX::DustFX() {
    SetKind(kKindDust);
}

DustFX::~DustFX() {
    if (m_texture) m_texture->Release();
}

void DustFX::SetTexture(TextureResource* texture) {
    if (m_texture) m_texture->Release();
    m_texture = texture;
}

int32_t DustFX::SaveToFile(const char* name) {
    String path;
    path.Format("%s%s", kFolder, name ? name : "");
    FileOutputStream out;
    // A new mod may not have the folder yet.
    if (name && IsPlainFileName(name)) VFS::MakeDir(kFolder);
    if (!name || !IsPlainFileName(name) || !out.Open(path.Text())) {
        LogError("DustFX::SaveToFile: cant create file %s\n", path.Text());
        return 0;
    }
    int ok = WriteText(out, String(kTag));
    ok &= WriteInt32(out, m_rotateStep);
    ok &= WriteFloat(out, m_rotateSpeed);
    ok &= WriteFloat(out, m_fadeNear);
    ok &= WriteFloat(out, m_fadeFar);
    ok &= WriteFloat(out, m_fadeLength);
    ok &= WriteInt32(out, m_glowStep);
    ok &= WriteFloat(out, m_glowFactor);
    ok &= WriteInt32(out, m_hardwareFog);
    ok &= WriteText(out, m_texture ? m_texture->m_name : String());
    ok &= WriteFloat(out, GetInheritMode() == Transform::InheritScaledPosition ? GetInheritFactor() : -1.0f);
    ok &= WriteInt32(out, GetParticleCount());
    for (const CloudParticle& p : m_particles) {
        ok &= WriteFloat(out, p.position.x) & WriteFloat(out, p.position.y) & WriteFloat(out, p.position.z);
        ok &= WriteFloat(out, p.width) & WriteFloat(out, p.height) & WriteFloat(out, p.angle);
    }
    for (const CloudParticle& p : m_particles) {
        ok &= WriteInt32(out, static_cast<int32_t>(p.colors[0]));
        for (float value : p.rect) ok &= WriteFloat(out, value);
    }
    if (!ok) out.Discard();
    if (!out.Close() || !ok) {
        LogError("DustFX::SaveToFile: error while save to file %s\n", path.Text());
        return 0;
    }
    m_name = name;
    return 1;
}

int32_t DustFX::InitFromFile(const char* name) {
    m_name = "";
    String path;
    path.Format("%s%s", kFolder, name ? name : "");
    FileInputStream in;
    if (!name || !IsPlainFileName(name) || !in.Open(path.Text())) {
        LogError("DustFX::InitFromFile: cant open file %s\n", path.Text());
        return 0;
    }
    String tag;
    if (!tag.ReadFromStream(in) || tag.Differs(kTag)) {
        LogError("Bad dustFx id in stream");
        return 0;
    }
    int ok = ReadInt32(in, m_rotateStep) && ReadFloat(in, m_rotateSpeed) && ReadFloat(in, m_fadeNear) &&
             ReadFloat(in, m_fadeFar) && ReadFloat(in, m_fadeLength) && ReadInt32(in, m_glowStep) &&
             ReadFloat(in, m_glowFactor) && ReadInt32(in, m_hardwareFog);
    String textureName;
    ok = ok && textureName.ReadFromStream(in);
    if (ok) {
        TextureManager* textures = Root::GetTextureManager();
        SetTexture(textures && !textureName.IsEmpty() ? textures->GetTexture(textureName.Text(), 0, -1, 1)
                                                      : nullptr);
    }
    float positionFactor = -1.0f;
    ok = ok && ReadFloat(in, positionFactor);
    if (ok) {
        SceneRoot* root = SceneRoot::Current();
        Camera* camera = root ? root->GetActiveCamera() : nullptr;
        if (positionFactor >= 0.0f && camera) {
            AttachTo(camera, Transform::InheritScaledPosition);
            SetInheritFactor(positionFactor);
        } else if (root && root->GetWorldNode()) {
            AttachTo(root->GetWorldNode(), Transform::InheritFull);
        }
    }
    int32_t count = 0;
    ok = ok && ReadInt32(in, count);
    // A count the rest of the file cannot hold is refused before anything is allocated.
    if (ok && (count < 0 || static_cast<int64_t>(count) * kParticleBytes > in.GetSize() - in.GetPosition()))
        ok = 0;
    if (ok) {
        m_particles.assign(static_cast<size_t>(count), CloudParticle());
        for (CloudParticle& p : m_particles)
            ok = ok && ReadFloat(in, p.position.x) && ReadFloat(in, p.position.y) &&
                 ReadFloat(in, p.position.z) && ReadFloat(in, p.width) && ReadFloat(in, p.height) &&
                 ReadFloat(in, p.angle);
        for (CloudParticle& p : m_particles) {
            int32_t color = 0;
            ok = ok && ReadInt32(in, color);
            for (uint32_t& c : p.colors) c = static_cast<uint32_t>(color);
            for (float& value : p.rect) ok = ok && ReadFloat(in, value);
        }
        m_rebuild = 1;
    }
    if (!ok) {
        LogError("DustFX::InitFromFile: error while load file %s\n", path.Text());
        return 0;
    }
    m_name = name;
    return 1;
}
